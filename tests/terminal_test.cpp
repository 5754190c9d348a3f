// What only a terminal shows, beyond the console cases: where prompts land
// when input is a pipe, and the example calculator as its user runs it.
#include "calls.h"
#include "console_cases.h"

#include <gtest/gtest.h>

namespace plorn_test {
namespace {

using plorn_calls::countPrompt;
using plorn_calls::itemPrompts;
using plorn_calls::kExpressionPrompt;

// On Linux a prompt shows before a read only when standard input is a
// terminal too: glibc flushes a line-buffered stdout only before reading a
// terminal, and the library does not flush. With input from a pipe, the
// results (on the same terminal, unbuffered) come before the prompts.
TEST(PromptsOnATerminal, ComeLateWhenInputIsAPipe) {
    const Host host = nativeHost();
    const std::vector<Step> steps = {
        type("5\n"), expect("@ getInt -> 5\n"), // the second read waits
        type("6\n"), expect("@ getInt -> 6\n")};
    Transcript t = converse(Channel::PacedPipeToTerminal,
                            hostCommand(host, Channel::PacedPipeToTerminal,
                                        {"getInt:a? ", "getInt:b? "}),
                            steps);
    EXPECT_EQ(t.failure, "");
    EXPECT_EQ(t.output, "@ getInt -> 5\n@ getInt -> 6\na? b? ");
    EXPECT_EQ(t.exitCode, 0);
}

#if defined(PLORN_CALCULATOR_PATH)
// The example host, as its user runs it at a terminal.
TEST(ExampleCalculator, RunsASessionOnATerminal) {
    const std::string &kExpression = kExpressionPrompt;
    const std::vector<Step> steps = {
        expect(kExpression),
        type("+ 1/4 2/4\n"),
        expect("3/4\n" + kExpression),
        type("*-2/4 2/1\n"),
        expect("-1\n" + kExpression),
        type("- 1/2 1/3\n"),
        expect("1/6\n" + kExpression),
        type("/ 1/2 0/3\n"),
        expect("Cannot divide by zero.\n" + kExpression),
        type("+ 1/0 1/2\n"),
        expect("A denominator must not be zero.\n" + kExpression),
        type("% 1/2 1/3\n"),
        expect("Unknown operator '%': use +, -, * or /.\n" + kExpression),
        // The extremes of int: every result is exact, none overflows.
        type("+ -2147483648/-2147483648 -2147483648/-2147483648\n"),
        expect("2\n" + kExpression),
        type("+ -2147483648/2147483647 2147483647/-2147483648\n"),
        expect("-9223372032559808513/4611686016279904256\n" + kExpression),
        type("* -2147483648/-1 -2147483648/1\n"),
        expect("-4611686018427387904\n" + kExpression),
        type("/ -2147483648/1 -1/1\n"),
        expect("2147483648\n" + kExpression),
        type("- -2147483648/1 2147483647/1\n"),
        expect("-4294967295\n" + kExpression),
        type("- 5/-7 -5/7\n"),
        expect("0\n" + kExpression),
        type("q\n"),
        expect(countPrompt(10)),
        type("3 5 -1 4\n"),
        expect(itemPrompts(3) + "Sorted: -1 4 5\n"),
    };
    Transcript t = converse(Channel::Terminal, {PLORN_CALCULATOR_PATH}, steps);
    EXPECT_EQ(t.failure, "");
    EXPECT_EQ(t.output, expectedOutputOf(steps));
    EXPECT_EQ(t.exitCode, 0);
}
#endif

} // namespace
} // namespace plorn_test
