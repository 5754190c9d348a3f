// The reading operations, driven as a person drives them: a host program
// loads the module by file name, and each case types its lines only once the
// prompt before them has appeared, then compares everything the library
// printed, byte for byte, and what every call returned.
//
// Console cases run on a pseudo-terminal (one line per read) where the
// platform has one, and through pipes written line by line after each
// prompt. Burst cases write all input into a pipe before the host starts,
// where a discard drops the rest of what the stream buffered.
//
// Built natively beside the Windows build (PLORN_WINE_PATH set), this file
// drives the Windows host under Wine on a console instead: the same console
// table, typed on a terminal that Wine turns into a Windows console.
#include "console_session.h"
#include "end_of_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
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
    {"GetFloatLeavesTheRestOfTheLinePending",
     {"getFloat:f? ", "hostLine"},
     {expect("f? "), type("2.5 rest\n")},
     "@ getFloat -> 2.5\n@ hostLine -> \" rest\\n\"\n"},
    {"GetFloatAtEndOfInputReturnsZero",
     {"getFloat:f? "},
     {expect("f? "), endOfInput()},
     "@ getFloat -> 0\n"},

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
    {"EveryReaderPrintsItsPromptVerbatim",
     {"getFloat:%% f? ", "getStringV1:%% w? ", "getStringV2:10:%% s? "},
     {expect("%% f? "), type("1.5\n"), expect("%% w? "), type("word\n"),
      expect("%% s? "), type("line\n")},
     "@ getFloat -> 1.5\n@ getStringV1 -> \"word\"\n"
     "@ getStringV2 -> \"line\"\n"},
    // A null prompt prints nothing; each visible prompt shows that nothing
    // came before it.
    {"NullPromptsPrintNothing",
     {"getChar", "getInt:a? ", "getInt", "getFloat", "getStringV1",
      "getInt:b? ", "getStringV2:10"},
     {type("y\n"), expect("a? "), type("7 8 2.5 word\n"), expect("b? "),
      type("9 rest\n")},
     "@ getChar -> 'y'\n@ getInt -> 7\n@ getInt -> 8\n@ getFloat -> 2.5\n"
     "@ getStringV1 -> \"word\"\n@ getInt -> 9\n"
     "@ getStringV2 -> \" rest\"\n"},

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
    {"GetArrayOfIntsNumbersItemsPastNine",
     {"getArrayOfInts:12"},
     {expect("Dose plithos stoixeiwn (max=12):"),
      type("12 1 2 3 4 5 6 7 8 9 10 11 12\n"),
      expect(item(1) + item(2) + item(3) + item(4) + item(5) + item(6) +
             item(7) + item(8) + item(9) + item(10) + item(11) + item(12))},
     "@ getArrayOfInts -> 12 [1 2 3 4 5 6 7 8 9 10 11 12]\n"},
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
    {"ExpressionRecordDropsTheRestOfTheLine",
     {"getExpressionV2", "getInt:n? "},
     {expect(kExpression), type("+ 1/4 2/4 7\n"), expect("n? "), type("8\n")},
     "@ getExpressionV2 -> '+' 1 4 2 4\n@ getInt -> 8\n"},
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
    // The sorts and comparators never touch standard input: what getInt
    // left is still there for the host.
    {"SortsAndComparatorsLeaveStandardInputAlone",
     {"getInt:n? ", "sortIntArrayInc:3,-1,2", "sortIntArrayDec:3,-1,2",
      "sortStringArrayInc:8:pear,app", "sortStringArrayDec:8:app,pear",
      "compIntInc:1,2", "compIntDec:1,2", "compare4inc:a,b", "compare4dec:a,b",
      "hostLine"},
     {expect("n? "), type("5 rest\n"),
      expect("incremental_sort completed\ndecremental_sort completed \n")},
     "@ getInt -> 5\n@ sortIntArrayInc -> -1 2 3\n"
     "@ sortIntArrayDec -> 3 2 -1\n@ sortStringArrayInc -> \"app\" \"pear\"\n"
     "@ sortStringArrayDec -> \"pear\" \"app\"\n@ compIntInc -> -1\n"
     "@ compIntDec -> 1\n@ compare4inc -> -1\n@ compare4dec -> 1\n"
     "@ hostLine -> \" rest\\n\"\n"},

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
    {"GetStringV2DropsEverythingBufferedAfterItsNewline",
     {"getStringV2:10:s? ", "hostRest"},
     {type("abc\nxyz\n"), expect("s? ")},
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

// ---- Only a line-at-a-time device shows these ----------------------------

// Lines typed ahead, in one write, before the program reads them: a device
// that delivers one line per read keeps them from the discard of the line
// being read. (Through a pipe the discard would drop them.)
const std::vector<Case> kTypedAheadCases = {
    {"GetCharKeepsTheNextTypedLine",
     {"getChar:c? ", "getInt:n? "},
     {expect("c? "), type("yes\n5\n"), expect("n? ")},
     "@ getChar -> 'y'\n@ getInt -> 5\n"},
    {"GetCharDropsOnlyTheRestOfTheLineGetIntLeft",
     {"getInt:n? ", "getChar:c? "},
     {expect("n? "), type("5 rest\nz\n"), expect("c? ")},
     "@ getInt -> 5\n@ getChar -> 'z'\n"},
    {"GetStringV1KeepsTheNextTypedLine",
     {"getStringV1:w? ", "getStringV2:20:l? "},
     {expect("w? "), type("  hello world\nnext line\n"), expect("l? ")},
     "@ getStringV1 -> \"hello\"\n@ getStringV2 -> \"next line\"\n"},
    {"BoundedLineKeepsTheNextTypedLine",
     {"getStringV2:4:s? ", "getStringV2:10:t? "},
     {expect("s? "), type("abcdef\nxyz\n"), expect("t? ")},
     "@ getStringV2 -> \"abc\"\n@ getStringV2 -> \"xyz\"\n"},
    {"ExpressionKeepsTheNextTypedExpression",
     {"getExpressionV1", "getExpressionV1"},
     {expect(kExpression), type("+ 1/4 2/4 junk\n* 1/2 3/4\n"),
      expect(kExpression)},
     "@ getExpressionV1 -> 1 '+' 1 4 2 4\n"
     "@ getExpressionV1 -> 1 '*' 1 2 3 4\n"},
    {"ExpressionRecordDropsOnlyTheRestOfTheLineGetIntLeft",
     {"getInt:n? ", "getExpressionV2"},
     {expect("n? "), type("5 junk\n- 1/2 1/3\n"), expect(kExpression)},
     "@ getInt -> 5\n@ getExpressionV2 -> '-' 1 2 1 3\n"},
    {"GetStringV1TakesTheWordGetIntLeftWithoutWaiting",
     {"getInt:n? ", "getStringV1:w? ", "getChar:c? "},
     {expect("n? "), type("5 word\nx\n"), expect("w? c? ")},
     "@ getInt -> 5\n@ getStringV1 -> \"word\"\n@ getChar -> 'x'\n"},
    {"GetArrayOfIntsTakesTheCountGetIntLeftWithoutWaiting",
     {"getInt:n? ", "getArrayOfInts:5", "getChar:c? "},
     {expect("n? "), type("9 2 7 8\nx\n"),
      expect(kCount5 + item(1) + item(2) + "c? ")},
     "@ getInt -> 9\n@ getArrayOfInts -> 2 [7 8 -99 -99 -99]\n"
     "@ getChar -> 'x'\n"},
    {"LinesTypedBeforeTheProgramStarts",
     {"getChar:c? ", "getStringV2:10:s? "},
     {type("no\nmore\n"), expect("c? s? ")},
     "@ getChar -> 'n'\n@ getStringV2 -> \"more\"\n"},
};

// End of input typed at the console (Ctrl-D on a Linux terminal, Ctrl-Z
// Enter on a Windows console under Wine), at the start of a line and after
// some characters of one: it stays in force for every later read, even when
// more lines are typed. Real Windows may differ after Ctrl-Z Enter.
const std::vector<Case> kEndOfInputCases = {
    {"AtTheStartOfALineItStaysInForce",
     {"getChar:c? ", "getInt:n? ", "getStringV2:10:s? "},
     {expect("c? "), endOfInput(), expect("n? "), type("5\n"), expect("s? "),
      type("line\n")},
     "@ getChar -> '\\xff'\n@ getInt -> 0\n@ getStringV2 -> \"\"\n"},
    {"AfterSomeCharactersTheyAreReadThenItStaysInForce",
     {"getStringV2:10:s? ", "getStringV2:10:t? "},
     {expect("s? "), type("abc"), endOfInput(), expect("t? "), type("more\n")},
     "@ getStringV2 -> \"abc\"\n@ getStringV2 -> \"\"\n"},
    {"GetCharAfterSomeCharactersThenAnExpression",
     {"getChar:c? ", "getExpressionV1"},
     {expect("c? "), type("ab"), endOfInput(), expect(kExpression),
      type("+ 1/4 2/4\n")},
     "@ getChar -> 'a'\n@ getExpressionV1 -> 0 '\\xff' -99 -99 -99 -99\n"},
    {"GetIntThenTheExpressionRecord",
     {"getInt:n? ", "getExpressionV2"},
     {expect("n? "), endOfInput(), expect(kExpression), type("+ 1/4 2/4\n")},
     "@ getInt -> 0\n@ getExpressionV2 -> '\\xff' 0 0 0 0\n"},
};

// A discard drops only what the stream has buffered: a typed line longer
// than the stream's buffer leaves its tail pending. getChar reads a line of
// `length` characters; the next getStringV2 meets what the discard left.
Case lineBeyondTheBuffer(const char *name, int length,
                         const std::string &left) {
    return {name,
            {"getChar:c? ", "getStringV2:10:s? "},
            {expect("c? "), type(std::string(length - 3, 'a') + "xyz\n"),
             expect("s? "), type("next\n")},
            "@ getChar -> 'a'\n@ getStringV2 -> \"" + left + "\"\n"};
}

// A Linux terminal's stream reads 1024 bytes at a time.
const std::vector<Case> kTerminalBufferCases = {
    lineBeyondTheBuffer("ALineOf1023Characters", 1023, "next"),
    lineBeyondTheBuffer("ALineOf1024Characters", 1024, ""),
    lineBeyondTheBuffer("ALineOf1025Characters", 1025, "z"),
};

// msvcrt.dll reads a console 4096 bytes at a time; a line of 4095
// characters fits with its CR LF, read as one newline.
const std::vector<Case> kConsoleBufferCases = {
    lineBeyondTheBuffer("ALineOf4095Characters", 4095, "next"),
    lineBeyondTheBuffer("ALineOf4096Characters", 4096, ""),
    lineBeyondTheBuffer("ALineOf4097Characters", 4097, "z"),
};

// Typed non-ASCII text reaches the program in the console's code page, 437:
// "é" typed (UTF-8 on the terminal) is the byte 0x82, "ü" 0x81.
const std::vector<Case> kCodePageCases = {
    {"TypedTextArrivesInCodePage437",
     {"getStringV2:10:s? ", "getChar:c? "},
     {expect("s? "), type("\xc3\xa9 \xc3\xbc\n"), expect("c? "),
      type("\xc3\xa9t\xc3\xa9\n")},
     "@ getStringV2 -> \"\\x82 \\x81\"\n@ getChar -> '\\x82'\n"},
};

#if !defined(PLORN_WINE_PATH)
// ---- CR LF line ends: read as the home platform's text mode reads them ---

// The host's own reads see the bytes the stream holds: on Linux a CR LF
// line's CR too, under msvcrt's text mode a single newline.
std::string hostSees(std::string results) {
#if !defined(_WIN32)
    std::string converted;
    std::istringstream lines(results);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("@ host", 0) == 0 || line.rfind("@ rawRest", 0) == 0) {
            for (size_t at = line.find("\\n"); at != std::string::npos;
                 at = line.find("\\n", at + 6)) {
                line.replace(at, 2, "\\x0d\\n");
            }
        }
        converted += line + "\n";
    }
    return converted;
#else
    return results;
#endif
}

// The same cases typed with CR LF line ends: the library's results are those
// of the LF cases.
std::vector<Case> withCrLf(const std::vector<Case> &cases) {
    std::vector<Case> converted = cases;
    for (Case &c : converted) {
        for (Step &step : c.steps) {
            if (step.kind != Step::Type) {
                continue;
            }
            std::string text;
            for (char ch : step.text) {
                text += ch == '\n' ? "\r\n" : std::string(1, ch);
            }
            step.text = text;
        }
        c.results = hostSees(c.results);
    }
    return converted;
}

// A CR that is not followed by LF is an ordinary character.
const std::vector<Case> kCarriageReturnCases = {
    {"GetStringV2KeepsACarriageReturnBeforeAnotherCharacter",
     {"getStringV2:10:s? ", "getStringV2:10:t? "},
     {expect("s? "), type("a\rb\r\n"), expect("t? "), type("c\r\r\n")},
     "@ getStringV2 -> \"a\\x0db\"\n@ getStringV2 -> \"c\\x0d\"\n"},
    {"GetCharReturnsALoneCarriageReturn",
     {"getChar:c? ", "getChar:d? "},
     {expect("c? "), type("\rx\r\n"), expect("d? "), type("\r\n")},
     "@ getChar -> '\\x0d'\n@ getChar -> '\\n'\n"},
    {"ExpressionTakesALoneCarriageReturnAsTheOperator",
     {"getExpressionV1", "getExpressionV2"},
     {expect(kExpression), type("\r1/2 3/4\r\n"), expect(kExpression),
      type("\r\n-1/2 3/4\r\n")},
     "@ getExpressionV1 -> 1 '\\x0d' 1 2 3 4\n"
     "@ getExpressionV2 -> '\\n' -1 2 3 4\n"},
    {"GetStringV2KeepsACarriageReturnAtTheEndOfInput",
     {"getStringV2:10:s? "},
     {expect("s? "), type("abc\r"), endOfInput()},
     "@ getStringV2 -> \"abc\\x0d\"\n"},
};
#endif

// Ctrl-Z (0x1A) in input from a file or pipe: an ordinary character on
// Linux; Windows' text mode ends input there, for good.
const std::vector<Case> kControlZCases = {
    {"ControlZInAPipe",
     {"getStringV2:10:s? ", "rawRest"},
     {type("a\x1a"
           "b\nc\n"),
      expect("s? ")},
#if defined(_WIN32)
     "@ getStringV2 -> \"a\"\n@ rawRest -> \"\"\n"},
#else
     "@ getStringV2 -> \"a\\x1ab\"\n@ rawRest -> \"\"\n"},
#endif
};

// ---- Numbers and junk: the C runtime's own conversions --------------------
//
// Out-of-range numbers, numbers cut short, the float forms beyond decimals,
// and the byte 0xFF, whose char value is that of end of input. Where glibc
// and msvcrt.dll differ, a case gives both results. (A console takes typed
// text in its code page, so the 0xFF cases go through terminals and pipes
// only.)

std::string byRuntime(const std::string &glibc, const std::string &msvcrt) {
#if defined(_WIN32) || defined(PLORN_WINDOWS_PROGRAMS)
    (void)glibc;
    return msvcrt;
#else
    (void)msvcrt;
    return glibc;
#endif
}

const std::string k30Digits(30, '9');

// getFloat on one line, then the host reads what the conversion left of it.
Case floatRead(const char *name, const std::string &line,
               const std::string &value, const std::string &left) {
    return {name,
            {"getFloat:f? ", "hostLine"},
            {expect("f? "), type(line + "\n")},
            "@ getFloat -> " + value + "\n@ hostLine -> \"" + left + "\\n\"\n"};
}

const std::vector<Case> kNumberCases = {
    // msvcrt.dll keeps an integer modulo 2^32; glibc does so within a 64-bit
    // long and saturates beyond, which leaves -1 or 0 in an int. All the
    // digits are consumed either way.
    {"IntegersOutOfRange",
     {"getInt:a? ", "getInt:b? ", "getInt:c? ", "getInt:d? ", "getInt:e? ",
      "hostLine"},
     {expect("a? "),
      type("2147483648 -2147483649 4294967299 " + k30Digits + " -" + k30Digits +
           "\n"),
      expect("b? c? d? e? ")},
     "@ getInt -> -2147483648\n@ getInt -> 2147483647\n@ getInt -> 3\n"
     "@ getInt -> " +
         byRuntime("-1", "1073741823") + "\n@ getInt -> " +
         byRuntime("0", "-1073741823") + "\n@ hostLine -> \"\\n\"\n"},
    {"ACountThatWrapsIsStillCappedAtMax",
     {"getArrayOfInts:5", "hostLine"},
     {expect(kCount5), type("4294967306 1 2 3 4 5 6\n"),
      expect(item(1) + item(2) + item(3) + item(4) + item(5))},
     "@ getArrayOfInts -> 5 [1 2 3 4 5]\n@ hostLine -> \" 6\\n\"\n"},
    {"ACountThatWrapsBelowZeroAsksForNothing",
     {"getArrayOfInts:5", "hostLine"},
     {expect(kCount5), type("2147483648 1\n")},
     "@ getArrayOfInts -> -2147483648 [-99 -99 -99 -99 -99]\n"
     "@ hostLine -> \" 1\\n\"\n"},
    {"AHugeCountNeverAsksForMoreThanMax",
     {"getArrayOfInts:5", "hostLine"},
     {expect(kCount5), type(k30Digits + " 1 2 3 4 5 6\n"),
      expect(byRuntime("", item(1) + item(2) + item(3) + item(4) + item(5)))},
     byRuntime("@ getArrayOfInts -> -1 [-99 -99 -99 -99 -99]\n"
               "@ hostLine -> \" 1 2 3 4 5 6\\n\"\n",
               "@ getArrayOfInts -> 5 [1 2 3 4 5]\n@ hostLine -> \" 6\\n\"\n")},

    // A failed conversion may still consume what it matched: getInt takes a
    // lone sign; getFloat takes what glibc matched (after an unfinished
    // "inf", the character that broke it too), and on msvcrt.dll what it
    // matched and the character that broke the match.
    {"ALoneSignIsConsumedByGetInt",
     {"getInt:a? ", "hostLine", "getInt:b? ", "hostLine"},
     {expect("a? "), type("-x\n"), expect("b? "), type("+ 5\n")},
     "@ getInt -> 0\n@ hostLine -> \"x\\n\"\n@ getInt -> 0\n"
     "@ hostLine -> \" 5\\n\"\n"},
    floatRead("ALoneSignBeforeAFloat", "-x tail", "0",
              byRuntime("x tail", " tail")),
    floatRead("APointWithoutDigits", ".x tail", "0",
              byRuntime("x tail", " tail")),
    floatRead("AnUnfinishedInfinity", "in tail", "0",
              byRuntime("tail", "in tail")),
    floatRead("AnExponentWithoutDigits", "1e+x tail", byRuntime("1", "0"),
              byRuntime("x tail", " tail")),

    // glibc reads hexadecimal floats, infinities and NaNs; msvcrt.dll none.
    floatRead("AHexadecimalFloat", "0x1p3 tail", byRuntime("8", "0"),
              byRuntime(" tail", "x1p3 tail")),
    floatRead("Infinity", "inf tail", byRuntime("inf", "0"),
              byRuntime(" tail", "inf tail")),
    floatRead("NegativeInfinity", "-INFINITY tail", byRuntime("-inf", "0"),
              byRuntime(" tail", "NFINITY tail")),
    floatRead("NotANumber", "nan tail", byRuntime("nan", "0"),
              byRuntime(" tail", "nan tail")),
    floatRead("AFloatTooLargeIsInfinite", "-1e40 tail", "-inf", " tail"),
    floatRead("AFloatTooSmallIsZero", "1e-50 tail", "0", " tail"),
};

// The byte 0xFF narrowed to a char is -1, as end of input is.
const std::vector<Case> kByteFFCases = {
    {"A0xFFByteFromGetCharLooksLikeEndOfInput",
     {"getChar:c? ", "getChar:d? "},
     {expect("c? "), type("\xff tail\n"), expect("d? "), endOfInput()},
     "@ getChar -> '\\xff'\n@ getChar -> '\\xff'\n"},
    {"A0xFFOperatorIsToldFromEndOfInputByTheStatus",
     {"getExpressionV1", "getExpressionV1"},
     {expect(kExpression), type("\xff 1/2 1/3\n"), expect(kExpression),
      endOfInput()},
     "@ getExpressionV1 -> 1 '\\xff' 1 2 1 3\n"
     "@ getExpressionV1 -> 0 '\\xff' -99 -99 -99 -99\n"},
    {"A0xFFOperatorInARecordCanLookLikeEndOfInput",
     {"getExpressionV2", "getExpressionV2"},
     {expect(kExpression), type("\xffx\n"), expect(kExpression), endOfInput()},
     "@ getExpressionV2 -> '\\xff' 0 0 0 0\n"
     "@ getExpressionV2 -> '\\xff' 0 0 0 0\n"},
    {"GetStringV2Stores0xFFBytes",
     {"getStringV2:10:s? "},
     {expect("s? "), type("a\xff"
                          "b\n")},
     "@ getStringV2 -> \"a\\xffb\"\n"},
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

// The host's command line: under Wine the Linux side starts it through the
// loader, and the host finds the module through Wine's drive Z:.
std::vector<std::string> hostCommand(Channel channel, const Case &c) {
    std::vector<std::string> argv;
#if defined(PLORN_WINE_PATH)
    argv.push_back(PLORN_WINE_PATH);
#endif
    argv.push_back(PLORN_HOST_PATH);
    // Where standard output is a pipe the host makes it unbuffered, or no
    // prompt would show before a read; on a terminal or a console the
    // runtime shows prompts itself.
    if (channel == Channel::PacedPipe || channel == Channel::BurstPipe ||
        channel == Channel::Console) {
        argv.push_back("--unbuffered");
    }
    argv.push_back(PLORN_MODULE_PATH);
    argv.insert(argv.end(), c.calls.begin(), c.calls.end());
    return argv;
}

#if defined(PLORN_SCREEN_SCRIPT)
const std::vector<std::string> kScreenRenderer = {PLORN_PYTHON_PATH,
                                                  PLORN_SCREEN_SCRIPT};
#else
const std::vector<std::string> kScreenRenderer;
#endif

void run(Channel channel, const Case &c) {
    // The results are the sign that the host ran at all.
    ASSERT_NE(c.results, "");
    Transcript t =
        converse(channel, hostCommand(channel, c), c.steps, kScreenRenderer);
    EXPECT_EQ(t.failure, "");
    if (channel != Channel::ConsoleScreen) {
        EXPECT_EQ(textOf(t.output), printedBy(c.steps));
    }
    EXPECT_EQ(reportOf(t.errors), c.results) << "stderr: " << t.errors;
    EXPECT_EQ(t.exitCode, 0);
}

std::string nameOf(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

#if !defined(PLORN_WINE_PATH)

class OnTerminal : public testing::TestWithParam<Case> {};
class OnPacedPipe : public testing::TestWithParam<Case> {};
class OnBurstPipe : public testing::TestWithParam<Case> {};
class CrLfOnPacedPipe : public testing::TestWithParam<Case> {};
class CrLfOnBurstPipe : public testing::TestWithParam<Case> {};

TEST_P(OnTerminal, Converses) {
    if (!terminalsAvailable()) {
        GTEST_SKIP() << "no pseudo-terminal on this platform";
    }
    run(Channel::Terminal, GetParam());
}
TEST_P(OnPacedPipe, Converses) { run(Channel::PacedPipe, GetParam()); }
TEST_P(OnBurstPipe, Converses) { run(Channel::BurstPipe, GetParam()); }
TEST_P(CrLfOnPacedPipe, Converses) { run(Channel::PacedPipe, GetParam()); }
TEST_P(CrLfOnBurstPipe, Converses) { run(Channel::BurstPipe, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Console, OnTerminal, testing::ValuesIn(kConsoleCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Console, OnPacedPipe, testing::ValuesIn(kConsoleCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Burst, OnBurstPipe, testing::ValuesIn(kBurstCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(ControlZ, OnBurstPipe,
                         testing::ValuesIn(kControlZCases), nameOf);
INSTANTIATE_TEST_SUITE_P(TypedAhead, OnTerminal,
                         testing::ValuesIn(kTypedAheadCases), nameOf);
INSTANTIATE_TEST_SUITE_P(EndOfInput, OnTerminal,
                         testing::ValuesIn(kEndOfInputCases), nameOf);
INSTANTIATE_TEST_SUITE_P(Buffer, OnTerminal,
                         testing::ValuesIn(kTerminalBufferCases), nameOf);
INSTANTIATE_TEST_SUITE_P(Console, CrLfOnPacedPipe,
                         testing::ValuesIn(withCrLf(kConsoleCases)), nameOf);
INSTANTIATE_TEST_SUITE_P(CarriageReturn, CrLfOnPacedPipe,
                         testing::ValuesIn(kCarriageReturnCases), nameOf);
INSTANTIATE_TEST_SUITE_P(Burst, CrLfOnBurstPipe,
                         testing::ValuesIn(withCrLf(kBurstCases)), nameOf);
INSTANTIATE_TEST_SUITE_P(Numbers, OnTerminal, testing::ValuesIn(kNumberCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Numbers, OnPacedPipe, testing::ValuesIn(kNumberCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(ByteFF, OnTerminal, testing::ValuesIn(kByteFFCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(ByteFF, OnPacedPipe, testing::ValuesIn(kByteFFCases),
                         nameOf);

#if !defined(_WIN32)
// On Linux a prompt shows before a read only when standard input is a
// terminal too: glibc flushes a line-buffered stdout only before reading a
// terminal, and the library does not flush. With input from a pipe, the
// results (on the same terminal, unbuffered) come before the prompts.
TEST(PromptsOnATerminal, ComeLateWhenInputIsAPipe) {
    const Case c = {"", {"getInt:a? ", "getInt:b? "}, {}, "-"};
    const std::vector<Step> steps = {
        type("5\n"), expect("@ getInt -> 5\n"), // the second read waits
        type("6\n"), expect("@ getInt -> 6\n")};
    Transcript t =
        converse(Channel::PacedPipeToTerminal,
                 hostCommand(Channel::PacedPipeToTerminal, c), steps);
    EXPECT_EQ(t.failure, "");
    EXPECT_EQ(t.output, "@ getInt -> 5\n@ getInt -> 6\na? b? ");
    EXPECT_EQ(t.exitCode, 0);
}
#endif

#else // the Windows host under Wine, on a console

// The screen: what the user sees, prompts and the echo of typed lines.
const std::vector<Case> kScreenCases = {
    {"PromptsShowBeforeEachReadAndTypedLinesAreEchoed",
     {"getInt:n? ", "getChar:c? "},
     {screen("n?"), type("42\n"), screen("n? 42\nc?"), type("yes\n"),
      screen("n? 42\nc? yes")},
     "@ getInt -> 42\n@ getChar -> 'y'\n"},
    {"CountAndItemPrompts",
     {"getArrayOfInts:2"},
     {screen("Dose plithos stoixeiwn (max=2):"), type("2\n"),
      screen("Dose plithos stoixeiwn (max=2):2\nDose 1 item:"), type("7\n"),
      screen("Dose plithos stoixeiwn (max=2):2\nDose 1 item:7\nDose 2 item:"),
      type("-8\n")},
     "@ getArrayOfInts -> 2 [7 -8]\n"},
    {"ExpressionPromptAndALineWithBlanks",
     {"getExpressionV1", "getStringV2:20:s? "},
     {screen(kExpression.substr(0, kExpression.size() - 1)),
      type("+ 1/4 2/4\n"), screen(kExpression + "+ 1/4 2/4\ns?"),
      type("  a b\n"), screen(kExpression + "+ 1/4 2/4\ns?   a b")},
     "@ getExpressionV1 -> 1 '+' 1 4 2 4\n@ getStringV2 -> \"  a b\"\n"},
};

class OnConsole : public testing::TestWithParam<Case> {};
class OnConsoleScreen : public testing::TestWithParam<Case> {};

TEST_P(OnConsole, Converses) { run(Channel::Console, GetParam()); }
TEST_P(OnConsoleScreen, Shows) { run(Channel::ConsoleScreen, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Console, OnConsole, testing::ValuesIn(kConsoleCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(TypedAhead, OnConsole,
                         testing::ValuesIn(kTypedAheadCases), nameOf);
INSTANTIATE_TEST_SUITE_P(EndOfInput, OnConsole,
                         testing::ValuesIn(kEndOfInputCases), nameOf);
INSTANTIATE_TEST_SUITE_P(Buffer, OnConsole,
                         testing::ValuesIn(kConsoleBufferCases), nameOf);
INSTANTIATE_TEST_SUITE_P(CodePage, OnConsole, testing::ValuesIn(kCodePageCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Numbers, OnConsole, testing::ValuesIn(kNumberCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Screen, OnConsoleScreen,
                         testing::ValuesIn(kScreenCases), nameOf);

#endif

#if !defined(_WIN32) && !defined(PLORN_WINE_PATH)
// ---- End of input after every byte of each case's input ------------------

// Everything a conversation types, end to end.
std::string typedBy(const std::vector<Step> &steps) {
    std::string typed;
    for (const Step &step : steps) {
        if (step.kind == Step::Type) {
            typed += step.text;
        }
    }
    return typed;
}

// The cuts tried over the whole run, printed once at its end.
std::atomic<int> pipeCuts{0}, terminalCuts{0};

class CutTally : public testing::Environment {
  public:
    void TearDown() override {
        if (pipeCuts + terminalCuts > 0) {
            std::printf("end of input after every byte: %d cuts through a "
                        "pipe, %d on a terminal\n",
                        pipeCuts.load(), terminalCuts.load());
        }
    }
};
testing::Environment *const kCutTally =
    testing::AddGlobalTestEnvironment(new CutTally);

// Whether nothing is typed after an end of input, so that the uncut input
// followed by end of input is the case's own conversation.
bool endsOnlyAtTheEnd(const std::vector<Step> &steps) {
    bool ended = false;
    for (const Step &step : steps) {
        if (step.kind == Step::EndOfInput) {
            ended = true;
        } else if (step.kind == Step::Type && ended) {
            return false;
        }
    }
    return true;
}

void sweep(Channel channel, const Case &c, std::atomic<int> &tally) {
    // On a terminal the whole input, typed ahead, is still delivered one
    // line per read, so the uncut run must give the case's own results.
    const bool whole =
        channel == Channel::Terminal && endsOnlyAtTheEnd(c.steps);
    SweepOutcome outcome = sweepEndOfInput(channel, c.calls, typedBy(c.steps),
                                           whole ? c.results : "");
    tally += outcome.cuts;
    for (const std::string &failure : outcome.failures) {
        ADD_FAILURE() << failure;
    }
}

// The cases a person types at a console: cut through a pipe and on a
// terminal. The cases of piped input: cut through a pipe.
class AtEveryByte : public testing::TestWithParam<Case> {};
class AtEveryByteOfAPipe : public testing::TestWithParam<Case> {};

TEST_P(AtEveryByte, ThroughAPipe) {
    sweep(Channel::BurstPipe, GetParam(), pipeCuts);
}
TEST_P(AtEveryByte, OnATerminal) {
    sweep(Channel::Terminal, GetParam(), terminalCuts);
}
TEST_P(AtEveryByteOfAPipe, ThroughAPipe) {
    sweep(Channel::BurstPipe, GetParam(), pipeCuts);
}

INSTANTIATE_TEST_SUITE_P(Console, AtEveryByte, testing::ValuesIn(kConsoleCases),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(TypedAhead, AtEveryByte,
                         testing::ValuesIn(kTypedAheadCases), nameOf);
INSTANTIATE_TEST_SUITE_P(EndOfInput, AtEveryByte,
                         testing::ValuesIn(kEndOfInputCases), nameOf);
INSTANTIATE_TEST_SUITE_P(Burst, AtEveryByteOfAPipe,
                         testing::ValuesIn(kBurstCases), nameOf);
INSTANTIATE_TEST_SUITE_P(ControlZ, AtEveryByteOfAPipe,
                         testing::ValuesIn(kControlZCases), nameOf);
INSTANTIATE_TEST_SUITE_P(CarriageReturn, AtEveryByteOfAPipe,
                         testing::ValuesIn(kCarriageReturnCases), nameOf);
#endif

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
