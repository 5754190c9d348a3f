// What only a terminal shows, beyond the console cases: where prompts land
// when input is a pipe, and the example calculator as its user runs it.
#include "calls.h"
#include "console_cases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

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

// A CR that reaches the program at the end of a line (typed as Ctrl-V
// Enter; here a terminal that leaves CR as it is) and then Ctrl-D: the line
// is delivered, and the look-ahead after the CR waits for one more byte.
// Ctrl-D once more ends the wait with the CR kept, and end of input stays in
// force from then on, as end of input typed at a terminal does: the line
// typed after it is not read.
TEST(CarriageReturnOnATerminal, EndOfInputMetByTheLookAheadStaysInForce) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios mode{};
    tcgetattr(slave, &mode);
    mode.c_lflag = ICANON;
    mode.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    mode.c_oflag &= ~OPOST;
    tcsetattr(slave, TCSANOW, &mode);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(errors[1], 1);
        dup2(errors[1], 2);
        close(master);
        close(errors[0]);
        execl(PLORN_HOST_PATH, PLORN_HOST_PATH, PLORN_MODULE_PATH,
              "getStringV2:10", "getStringV2:10", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(slave);
    close(errors[1]);
    auto typeThenWait = [master](const char *text) {
        ASSERT_GT(write(master, text, strlen(text)), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    typeThenWait("ab\r\x04"); // the line, without its end
    typeThenWait("\x04");     // what the look-ahead meets
    typeThenWait("more\n");
    close(master);
    std::string report;
    pollfd ready = {errors[0], POLLIN, 0};
    char buffer[512];
    ssize_t got;
    while (poll(&ready, 1, 10000) > 0 &&
           (got = read(errors[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, static_cast<size_t>(got));
    }
    close(errors[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(plorn_calls::reportOf(report),
              "@ getStringV2 -> \"ab\\x0d\"\n@ getStringV2 -> \"\"\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
