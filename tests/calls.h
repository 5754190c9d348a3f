// The test host's calls and what they print: the library's prompt literals,
// the model of a call's output, and the parser of the host's report. The
// console tests, the end-of-input sweep and the fuzz target share it.
//
// A call is written as on plorn_host's command line: "getInt:PROMPT",
// "getStringV2:SIZE:PROMPT", "getArrayOfInts:MAX", "getExpressionV1", ...;
// a reader named without its prompt ("getInt", "getStringV2:SIZE") passes a
// null prompt.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace plorn_calls {

// The prompt of getExpressionV1 and getExpressionV2.
inline const std::string kExpressionPrompt =
    "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ";

// getArrayOfInts asks for the count, then for each item by its number.
inline std::string countPrompt(int max) {
    return "Dose plithos stoixeiwn (max=" + std::to_string(max) + "):";
}
inline std::string itemPrompt(int item) {
    return "Dose " + std::to_string(item) + " item:";
}
// The item prompts 1 to `count`, as one text.
inline std::string itemPrompts(int count) {
    std::string prompts;
    for (int i = 1; i <= count; ++i) {
        prompts += itemPrompt(i);
    }
    return prompts;
}

// The completion lines of the string sorts.
inline const std::string kIncrementalSortDone = "incremental_sort completed\n";
inline const std::string kDecrementalSortDone = "decremental_sort completed \n";

// The name of a call: "getInt" of "getInt:n? ".
inline std::string nameOfCall(const std::string &call) {
    return call.substr(0, call.find(':'));
}

// The prompt of a reader's ARGUMENTS: PROMPT, or SIZE:PROMPT for one with a
// size; SIZE alone passes a null prompt, which prints nothing.
inline std::string promptGiven(const std::string &arguments, bool sized) {
    if (!sized) {
        return arguments;
    }
    const size_t colon = arguments.find(':');
    return colon == std::string::npos ? "" : arguments.substr(colon + 1);
}

// What a call prints: a reader's prompt, the count and item prompts of
// getArrayOfInts for the `count` it returned, a string sort's completion
// line. The host's own calls, the integer sorts and the comparators print
// nothing.
inline std::string outputOfCall(const std::string &call, int count = 0) {
    const std::string name = nameOfCall(call);
    const size_t colon = call.find(':');
    const std::string arg =
        colon == std::string::npos ? "" : call.substr(colon + 1);
    // A reader given its prompt prints it (tests/reading_calls.h).
#define PLORN_READING(op, reader, shape)                                       \
    if (name == #reader && std::string(#shape).rfind("PROMPT", 0) == 0) {      \
        return promptGiven(arg, std::string(#shape).find("_SIZE") !=           \
                                    std::string::npos);                        \
    }
#include "reading_calls.h"
    if (name == "getExpressionV1" || name == "getExpressionV2") {
        return kExpressionPrompt;
    }
    if (name == "getArrayOfInts") {
        return countPrompt(std::atoi(arg.c_str())) + itemPrompts(count);
    }
    if (name == "sortStringArrayInc") {
        return kIncrementalSortDone;
    }
    if (name == "sortStringArrayDec") {
        return kDecrementalSortDone;
    }
    return {};
}

// The first number a report line gives: the count of
// "@ getArrayOfInts -> 3 [10 20 30 -99 -99]".
inline int countReported(const std::string &line) {
    const size_t arrow = line.find("-> ");
    return arrow == std::string::npos ? 0 : std::atoi(line.c_str() + arrow + 3);
}

// The host's report: the "@ " lines of its standard error, a CR before
// their newline dropped, whatever else a runtime or emulator printed there.
inline std::vector<std::string> reportLines(const std::string &errors) {
    std::istringstream lines(errors);
    std::string line;
    std::vector<std::string> report;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("@ ", 0) == 0) {
            report.push_back(line);
        }
    }
    return report;
}

// Lines joined, each ended by a newline.
inline std::string joinedLines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    return text;
}

// The report as one text, a newline after each line.
inline std::string reportOf(const std::string &errors) {
    return joinedLines(reportLines(errors));
}

} // namespace plorn_calls
