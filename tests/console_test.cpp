// The reading operations, driven as a person drives them: a host program
// loads the module by file name, and each case types its lines only once the
// prompt before them has appeared, then compares everything the library
// printed, byte for byte, and what every call returned.
//
// Console cases run on a pseudo-terminal (one line per read) where the
// platform has one, and through pipes written line by line after each
// prompt. Burst cases write all input into a pipe before the host starts,
// where a discard drops the rest of what the stream buffered.
#include "console_session.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace plorn_test {
namespace {

const std::string kExpression =
    "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ";
const std::string kCount5 = "Dose plithos stoixeiwn (max=5):";

std::string item(int i) { return "Dose " + std::to_string(i) + " item:"; }

struct Case {
    const char *name;
    std::vector<std::string> calls; // the host's calls, in order
    std::vector<Step> steps;        // the conversation
    std::string results;            // the host's report, one line per call
};

std::ostream &operator<<(std::ostream &out, const Case &c) {
    return out << c.name;
}

// ---- A console: one line per read ----------------------------------------

const std::vector<Case> kConsoleCases = {
    // getInt and getFloat: no discard, the rest of the line stays pending.
    {"GetIntLeavesTheNewlinePending",
     {"getInt:n? ", "hostLine"},
     {expect("n? "), type("42\n")},
     "@ getInt -> 42\n@ hostLine -> \"\\n\"\n"},
    {"GetIntStopsAtTheFirstCharacterThatDoesNotFit",
     {"getInt:n? ", "hostLine"},
     {expect("n? "), type("  -17abc\n")},
     "@ getInt -> -17\n@ hostLine -> \"abc\\n\"\n"},
    {"GetIntWaitsOverBlankLines",
     {"getInt:n? ", "getChar:c? "},
     {expect("n? "), type("\n"), type("  \t \n"), type("7\n"), expect("c? "),
      type("x\n")},
     "@ getInt -> 7\n@ getChar -> 'x'\n"},
    {"OneLineAnswersTwoGetIntsWithoutWaiting",
     {"getInt:a? ", "getInt:b? "},
     {expect("a? "), type("12 34\n"), expect("b? ")},
     "@ getInt -> 12\n@ getInt -> 34\n"},
    {"JunkFailsEveryGetIntWithoutWaitingAndStaysPending",
     {"getInt:a? ", "getFloat:b? ", "hostLine"},
     {expect("a? "), type("x1\n"), expect("b? ")},
     "@ getInt -> 0\n@ getFloat -> 0\n@ hostLine -> \"x1\\n\"\n"},
    {"GetFloatReadsDecimalsAndIntegers",
     {"getFloat:f? ", "getFloat:g? "},
     {expect("f? "), type("3.25\n"), expect("g? "), type("7\n")},
     "@ getFloat -> 3.25\n@ getFloat -> 7\n"},
    {"GetIntAtEndOfInputReturnsZero",
     {"getInt:n? "},
     {expect("n? "), endOfInput()},
     "@ getInt -> 0\n"},

    // getChar: discards before and after.
    {"GetCharTakesTheFirstCharacterAndDropsTheLine",
     {"getChar:c? ", "getInt:n? "},
     {expect("c? "), type("yes\n"), expect("n? "), type("5\n")},
     "@ getChar -> 'y'\n@ getInt -> 5\n"},
    {"GetCharOnAnEmptyLineReturnsTheNewline",
     {"getChar:c? "},
     {expect("c? "), type("\n")},
     "@ getChar -> '\\n'\n"},
    {"GetCharDropsWhatGetIntLeftAndWaits",
     {"getInt:n? ", "getChar:c? "},
     {expect("n? "), type("5 rest\n"), expect("c? "), type("z\n")},
     "@ getInt -> 5\n@ getChar -> 'z'\n"},
    {"GetCharAtEndOfInputReturnsMinusOne",
     {"getChar:c? "},
     {expect("c? "), endOfInput()},
     "@ getChar -> '\\xff'\n"},
    {"PromptsArePrintedVerbatim",
     {"getInt:100%d", "getInt:", "getChar:%s%n%%"},
     {expect("100%d"), type("1\n"), type("2\n"), expect("%s%n%%"), type("x\n")},
     "@ getInt -> 1\n@ getInt -> 2\n@ getChar -> 'x'\n"},

    // getStringV1: one word, the rest of the line dropped.
    {"GetStringV1ReadsOneWordAfterBlankLines",
     {"getStringV1:w? ", "getStringV2:40:l? "},
     {expect("w? "), type("\n"), type("  hello world\n"), expect("l? "),
      type("next\n")},
     "@ getStringV1 -> \"hello\"\n@ getStringV2 -> \"next\"\n"},
    {"GetStringV1PassesOverTheNewlineGetIntLeft",
     {"getInt:n? ", "getStringV1:w? "},
     {expect("n? "), type("3\n"), expect("w? "), type("word\n")},
     "@ getInt -> 3\n@ getStringV1 -> \"word\"\n"},
    {"GetStringV1CutsALongWordAtTheCapacity",
     {"getStringV1:w? ", "getStringV2:40:l? "},
     {expect("w? "), type(std::string(300, 'a') + " tail\n"), expect("l? "),
      type("next\n")},
     "@ getStringV1 -> \"" + std::string(255, 'a') +
         "\"\n@ getStringV2 -> \"next\"\n"},
    {"GetStringV1AtEndOfInputKeepsTheBuffer",
     {"getStringV1:w? "},
     {expect("w? "), type("\n"), endOfInput()},
     "@ getStringV1 -> \"old\"\n"},

    // getStringV2: a bounded line.
    {"GetStringV2ReadsALine",
     {"getStringV2:10:s? "},
     {expect("s? "), type("hello\n")},
     "@ getStringV2 -> \"hello\"\n"},
    {"GetStringV2KeepsBlanks",
     {"getStringV2:10:s? "},
     {expect("s? "), type("  a b\n")},
     "@ getStringV2 -> \"  a b\"\n"},
    {"GetStringV2OnAnEmptyLineStoresNothing",
     {"getStringV2:10:s? "},
     {expect("s? "), type("\n")},
     "@ getStringV2 -> \"\"\n"},
    {"GetStringV2StopsAtTheBoundAndDropsTheRest",
     {"getStringV2:4:s? ", "getStringV2:10:t? "},
     {expect("s? "), type("abcdef\n"), expect("t? "), type("xyz\n")},
     "@ getStringV2 -> \"abc\"\n@ getStringV2 -> \"xyz\"\n"},
    {"GetStringV2WithSizeOneConsumesTheLine",
     {"getStringV2:1:s? ", "getStringV2:10:t? "},
     {expect("s? "), type("abc\n"), expect("t? "), type("xyz\n")},
     "@ getStringV2 -> \"\"\n@ getStringV2 -> \"xyz\"\n"},
    {"GetStringV2WithSizeZeroWritesNothing",
     {"getStringV2:0:s? ", "getStringV2:-5:t? ", "getStringV2:10:u? "},
     {expect("s? "), type("abc\n"), expect("t? "), type("def\n"), expect("u? "),
      type("xyz\n")},
     "@ getStringV2 -> untouched\n@ getStringV2 -> untouched\n"
     "@ getStringV2 -> \"xyz\"\n"},
    {"GetStringV2AfterGetIntMeetsTheNewlineAtOnce",
     {"getInt:n? ", "getStringV2:10:s? ", "getStringV2:10:t? "},
     {expect("n? "), type("5\n"), expect("s? t? "), type("line\n")},
     "@ getInt -> 5\n@ getStringV2 -> \"\"\n@ getStringV2 -> \"line\"\n"},
    {"GetStringV2AtEndOfInputKeepsWhatItRead",
     {"getStringV2:10:s? ", "getStringV2:10:t? "},
     {expect("s? "), type("abc"), endOfInput(), expect("t? ")},
     "@ getStringV2 -> \"abc\"\n@ getStringV2 -> \"\"\n"},

    // getArrayOfInts: a count capped at max, then one getInt per item.
    {"GetArrayOfIntsCapsTheCountAtMax",
     {"getArrayOfInts:5"},
     {expect(kCount5), type("7\n"), expect(item(1)), type("1\n"),
      expect(item(2)), type("2\n"), expect(item(3)), type("3\n"),
      expect(item(4)), type("4\n"), expect(item(5)), type("-5\n")},
     "@ getArrayOfInts -> 5 [1 2 3 4 -5]\n"},
    {"GetArrayOfIntsTakesCountAndItemsFromOneLine",
     {"getArrayOfInts:5", "hostLine"},
     {expect(kCount5), type("3 10 20 30\n"),
      expect(item(1) + item(2) + item(3))},
     "@ getArrayOfInts -> 3 [10 20 30 -99 -99]\n@ hostLine -> \"\\n\"\n"},
    {"GetArrayOfIntsWithCountZeroAsksForNothing",
     {"getArrayOfInts:5"},
     {expect(kCount5), type("0\n")},
     "@ getArrayOfInts -> 0 [-99 -99 -99 -99 -99]\n"},
    {"GetArrayOfIntsReturnsANegativeCountUnchanged",
     {"getArrayOfInts:5"},
     {expect(kCount5), type("-2\n")},
     "@ getArrayOfInts -> -2 [-99 -99 -99 -99 -99]\n"},
    {"GetArrayOfIntsWithMaxZero",
     {"getArrayOfInts:0"},
     {expect("Dose plithos stoixeiwn (max=0):"), type("4\n")},
     "@ getArrayOfInts -> 0 []\n"},
    {"GetArrayOfIntsWithTheSmallestMax",
     {"getArrayOfInts:" + std::to_string(INT_MIN)},
     {expect("Dose plithos stoixeiwn (max=-2147483648):"), type("3\n")},
     "@ getArrayOfInts -> -2147483648 []\n"},
    {"GetArrayOfIntsCountThatIsNotANumberCountsAsZero",
     {"getArrayOfInts:5", "hostLine"},
     {expect(kCount5), type("x\n")},
     "@ getArrayOfInts -> 0 [-99 -99 -99 -99 -99]\n@ hostLine -> \"x\\n\"\n"},
    {"GetArrayOfIntsItemThatIsNotANumberFailsTheRest",
     {"getArrayOfInts:5", "hostLine"},
     {expect(kCount5), type("3 5 x 9\n"), expect(item(1) + item(2) + item(3))},
     "@ getArrayOfInts -> 3 [5 0 0 -99 -99]\n@ hostLine -> \"x 9\\n\"\n"},

    // getExpressionV1: the first character is the operator.
    {"ExpressionWithBlanks",
     {"getExpressionV1"},
     {expect(kExpression), type("+ 1/4 2/4\n")},
     "@ getExpressionV1 -> 1 '+' 1 4 2 4\n"},
    {"ExpressionWithoutBlankAfterTheOperatorAndASignedNumerator",
     {"getExpressionV1"},
     {expect(kExpression), type("*3/5 -1/2\n")},
     "@ getExpressionV1 -> 1 '*' 3 5 -1 2\n"},
    {"ExpressionOperatorIsNeverPartOfTheNumber",
     {"getExpressionV1", "getExpressionV1"},
     {expect(kExpression), type("-1/4 2/4\n"), expect(kExpression),
      type("+1/4 2/4\n")},
     "@ getExpressionV1 -> 1 '-' 1 4 2 4\n"
     "@ getExpressionV1 -> 1 '+' 1 4 2 4\n"},
    {"ExpressionStopsOnQAndLeavesTheLinePending",
     {"getExpressionV1", "hostLine", "getExpressionV1", "getExpressionV1"},
     {expect(kExpression), type("quit\n"), expect(kExpression), type("Q\n"),
      expect(kExpression), type("q\n")},
     "@ getExpressionV1 -> 0 'q' -99 -99 -99 -99\n@ hostLine -> \"uit\\n\"\n"
     "@ getExpressionV1 -> 0 'Q' -99 -99 -99 -99\n"
     "@ getExpressionV1 -> 0 'q' -99 -99 -99 -99\n"},
    {"ExpressionLeadingBlankIsTheOperatorAndTheLineIsDropped",
     {"getExpressionV1", "getInt:n? "},
     {expect(kExpression), type(" + 1/4 2/4\n"), expect("n? "), type("8\n")},
     "@ getExpressionV1 -> 1 ' ' -99 -99 -99 -99\n@ getInt -> 8\n"},
    {"ExpressionBlankBeforeTheSlashStopsTheRead",
     {"getExpressionV1", "getExpressionV1"},
     {expect(kExpression), type("+ 1 /4 2/4\n"), expect(kExpression),
      type("+ 1/ 4 2/ 4\n")},
     "@ getExpressionV1 -> 1 '+' 1 -99 -99 -99\n"
     "@ getExpressionV1 -> 1 '+' 1 4 2 4\n"},
    {"ExpressionMaySpanLines",
     {"getExpressionV1"},
     {expect(kExpression), type("+ 1/4\n"), type("2/4\n")},
     "@ getExpressionV1 -> 1 '+' 1 4 2 4\n"},
    {"ExpressionOnAnEmptyLineTakesTheNewlineAsOperator",
     {"getExpressionV1"},
     {expect(kExpression), type("\n"), type("\n"), type("1/2 3/4\n")},
     "@ getExpressionV1 -> 1 '\\n' 1 2 3 4\n"},
    {"ExpressionZeroDenominatorIsReturned",
     {"getExpressionV1"},
     {expect(kExpression), type("/ 1/0 2/3\n")},
     "@ getExpressionV1 -> 1 '/' 1 0 2 3\n"},
    {"ExpressionDropsWhatGetIntLeft",
     {"getInt:n? ", "getExpressionV1"},
     {expect("n? "), type("5 junk\n"), expect(kExpression),
      type("- 1/2 1/3\n")},
     "@ getInt -> 5\n@ getExpressionV1 -> 1 '-' 1 2 1 3\n"},
    {"ExpressionAtEndOfInputStops",
     {"getExpressionV1"},
     {expect(kExpression), endOfInput()},
     "@ getExpressionV1 -> 0 '\\xff' -99 -99 -99 -99\n"},

    // getExpressionV2: the same reading, returned as a record.
    {"ExpressionRecordIsReturnedIntact",
     {"getExpressionV2", "getExpressionV2"},
     {expect(kExpression), type("+ 1/4 2/4\n"), expect(kExpression),
      type("*-3/5 -1/-2\n")},
     "@ getExpressionV2 -> '+' 1 4 2 4\n@ getExpressionV2 -> '*' -3 5 -1 -2\n"},
    {"ExpressionRecordFieldsNotReadAreZero",
     {"getExpressionV2", "getExpressionV2", "getExpressionV2", "hostLine"},
     {expect(kExpression), type("+ 1 /4 2/4\n"), expect(kExpression),
      type("Q\n"), expect(kExpression), type("quit\n")},
     "@ getExpressionV2 -> '+' 1 0 0 0\n@ getExpressionV2 -> 'Q' 0 0 0 0\n"
     "@ getExpressionV2 -> 'q' 0 0 0 0\n@ hostLine -> \"uit\\n\"\n"},
    {"ExpressionRecordAtEndOfInput",
     {"getExpressionV2"},
     {expect(kExpression), endOfInput()},
     "@ getExpressionV2 -> '\\xff' 0 0 0 0\n"},

    // The string sorts' completion lines.
    {"StringSortsPrintTheirCompletionLines",
     {"sortStringArrayInc:8:pear,apple,app",
      "sortStringArrayDec:8:pear,apple,app",
      "sortStringArrayInc:8:", "sortStringArrayDec:8:"},
     {expect("incremental_sort completed\ndecremental_sort completed \n"
             "incremental_sort completed\ndecremental_sort completed \n")},
     "@ sortStringArrayInc -> \"app\" \"apple\" \"pear\"\n"
     "@ sortStringArrayDec -> \"pear\" \"apple\" \"app\"\n"
     "@ sortStringArrayInc ->\n@ sortStringArrayDec ->\n"},

    // The module itself.
    {"LoadingAndUnloadingPrintsAndReadsNothing",
     {"unload", "rawRest"},
     {type("typed\n")},
     "@ unload\n@ rawRest -> \"typed\\n\"\n"},
};

// ---- A pipe written at once: a discard drops the rest of the buffer load --

const std::vector<Case> kBurstCases = {
    {"GetIntDiscardsNothing",
     {"getInt:a? ", "getInt:b? ", "hostRest"},
     {type("12\n34\nrest\n"), expect("a? b? ")},
     "@ getInt -> 12\n@ getInt -> 34\n@ hostRest -> \"\\nrest\\n\"\n"},
    {"GetCharDropsEverythingBuffered",
     {"getChar:c? ", "hostRest"},
     {type("yes\nno\n"), expect("c? ")},
     "@ getChar -> 'y'\n@ hostRest -> \"\"\n"},
    {"GetStringV1DropsEverythingBuffered",
     {"getStringV1:w? ", "hostRest"},
     {type("  hello world\nnext\n"), expect("w? ")},
     "@ getStringV1 -> \"hello\"\n@ hostRest -> \"\"\n"},
    {"GetStringV2DropsEverythingBuffered",
     {"getStringV2:4:s? ", "hostRest"},
     {type("abcdef\nxyz\n"), expect("s? ")},
     "@ getStringV2 -> \"abc\"\n@ hostRest -> \"\"\n"},
    {"GetStringV2WithoutANewlineKeepsWhatItRead",
     {"getStringV2:10:s? "},
     {type("abc"), expect("s? ")},
     "@ getStringV2 -> \"abc\"\n"},
    {"GetArrayOfIntsDiscardsNothing",
     {"getArrayOfInts:5", "hostRest"},
     {type("3\n10\n20\n30\ntail\n"),
      expect(kCount5 + item(1) + item(2) + item(3))},
     "@ getArrayOfInts -> 3 [10 20 30 -99 -99]\n@ hostRest -> "
     "\"\\ntail\\n\"\n"},
    {"ExpressionDropsTheLinesBehindIt",
     {"getExpressionV1", "getExpressionV1"},
     {type("+ 1/4 2/4\nq\n"), expect(kExpression + kExpression)},
     "@ getExpressionV1 -> 1 '+' 1 4 2 4\n"
     "@ getExpressionV1 -> 0 '\\xff' -99 -99 -99 -99\n"},
    {"ExpressionStopLeavesEverythingPending",
     {"getExpressionV2", "hostRest"},
     {type("quit\n+ 1/2 1/2\n"), expect(kExpression)},
     "@ getExpressionV2 -> 'q' 0 0 0 0\n@ hostRest -> \"uit\\n+ 1/2 "
     "1/2\\n\"\n"},
    {"EmptyInput",
     {"getInt:n? ", "getChar:c? ", "getStringV1:w? ", "getStringV2:5:s? ",
      "getArrayOfInts:3", "getExpressionV2"},
     {expect("n? c? w? s? Dose plithos stoixeiwn (max=3):" + kExpression)},
     "@ getInt -> 0\n@ getChar -> '\\xff'\n@ getStringV1 -> \"old\"\n"
     "@ getStringV2 -> \"\"\n@ getArrayOfInts -> 0 [-99 -99 -99]\n"
     "@ getExpressionV2 -> '\\xff' 0 0 0 0\n"},
    {"LoadingAndUnloadingPrintsAndReadsNothing",
     {"unload", "rawRest"},
     {type("typed\nlines\n")},
     "@ unload\n@ rawRest -> \"typed\\nlines\\n\"\n"},
};

// The host's report: the "@ " lines of its standard error, whatever else a
// runtime or emulator printed there.
std::string reportOf(const std::string &errors) {
    std::istringstream lines(errors);
    std::string line, report;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("@ ", 0) == 0) {
            report += line + "\n";
        }
    }
    return report;
}

// Everything a conversation expects the program to print, in order.
std::string printedBy(const std::vector<Step> &steps) {
    std::string printed;
    for (const Step &step : steps) {
        if (step.kind == Step::Expect) {
            printed += step.text;
        }
    }
    return printed;
}

void run(Channel channel, const Case &c) {
    std::vector<std::string> argv = {PLORN_HOST_PATH};
    if (channel != Channel::Terminal) {
        argv.push_back("--unbuffered");
    }
    argv.push_back(PLORN_MODULE_PATH);
    argv.insert(argv.end(), c.calls.begin(), c.calls.end());

    Transcript t = converse(channel, argv, c.steps);
    EXPECT_EQ(t.failure, "");
    EXPECT_EQ(textOf(t.output), printedBy(c.steps));
    EXPECT_EQ(reportOf(t.errors), c.results) << "stderr: " << t.errors;
    EXPECT_EQ(t.exitCode, 0);
}

std::string nameOf(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

class OnTerminal : public testing::TestWithParam<Case> {};
class OnPacedPipe : public testing::TestWithParam<Case> {};
class OnBurstPipe : public testing::TestWithParam<Case> {};

TEST_P(OnTerminal, Converses) {
    if (!terminalsAvailable()) {
        GTEST_SKIP() << "no pseudo-terminal on this platform";
    }
    run(Channel::Terminal, GetParam());
}
TEST_P(OnPacedPipe, Converses) { run(Channel::PacedPipe, GetParam()); }
TEST_P(OnBurstPipe, Converses) { run(Channel::BurstPipe, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Console, OnTerminal, testing::ValuesIn(kConsoleCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Console, OnPacedPipe, testing::ValuesIn(kConsoleCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Burst, OnBurstPipe, testing::ValuesIn(kBurstCases),
                         nameOf);

#if defined(PLORN_CALCULATOR_PATH)
// The example host, as its user runs it at a terminal.
TEST(ExampleCalculator, RunsASessionOnATerminal) {
    if (!terminalsAvailable()) {
        GTEST_SKIP() << "no pseudo-terminal on this platform";
    }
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
        type("q\n"),
        expect("Dose plithos stoixeiwn (max=10):"),
        type("3 5 -1 4\n"),
        expect(item(1) + item(2) + item(3) + "Sorted: -1 4 5\n"),
    };
    Transcript t = converse(Channel::Terminal, {PLORN_CALCULATOR_PATH}, steps);
    EXPECT_EQ(t.failure, "");
    EXPECT_EQ(t.output, printedBy(steps));
    EXPECT_EQ(t.exitCode, 0);
}
#endif

} // namespace
} // namespace plorn_test
