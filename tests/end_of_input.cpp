#include "end_of_input.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

namespace plorn_test {
namespace {

std::string nameOfCall(const std::string &call) {
    return call.substr(0, call.find(':'));
}

std::vector<std::string> reportLines(const std::string &errors) {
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

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    return text;
}

// What a call prints, given the line it reported: its prompt, the count
// and item prompts of getArrayOfInts for the count it returned, a string
// sort's completion line. The host's own calls print nothing.
std::string printedBy(const std::string &call, const std::string &reported) {
    const std::string name = nameOfCall(call);
    const std::string arg = call.find(':') == std::string::npos
                                ? ""
                                : call.substr(call.find(':') + 1);
    if (name == "getInt" || name == "getFloat" || name == "getChar" ||
        name == "getStringV1") {
        return arg;
    }
    if (name == "getStringV2") {
        // getStringV2:SIZE alone passes a null prompt, which prints nothing.
        const size_t prompt = arg.find(':');
        return prompt == std::string::npos ? "" : arg.substr(prompt + 1);
    }
    if (name == "getExpressionV1" || name == "getExpressionV2") {
        return "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ";
    }
    if (name == "getArrayOfInts") {
        std::string printed = "Dose plithos stoixeiwn (max=" + arg + "):";
        int count = std::atoi(reported.c_str() + reported.find("-> ") + 3);
        for (int i = 1; i <= count; ++i) {
            printed += "Dose " + std::to_string(i) + " item:";
        }
        return printed;
    }
    if (name == "sortStringArrayInc") {
        return "incremental_sort completed\n";
    }
    if (name == "sortStringArrayDec") {
        return "decremental_sort completed \n";
    }
    return {};
}

// What is wrong with one run, or nothing.
std::string check(const std::vector<std::string> &calls, const Transcript &t,
                  bool inputHasFF, const std::string &expectedReport) {
    if (!t.failure.empty()) {
        return t.failure;
    }
    if (t.exitCode != 0) {
        return "exit status " + std::to_string(t.exitCode) + "; stderr " +
               literalOf(t.errors);
    }
    std::vector<std::string> report = reportLines(t.errors);
    if (report.size() != calls.size()) {
        return "expected " + std::to_string(calls.size()) +
               " reported calls, saw " + literalOf(joined(report));
    }
    std::string printed;
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string name = nameOfCall(calls[i]);
        const std::string &line = report[i];
        const std::string head = "@ " + name;
        if (line.compare(0, head.size(), head) != 0 ||
            (line.size() > head.size() && line[head.size()] != ' ')) {
            return "call " + std::to_string(i + 1) + " is " + name +
                   ", reported " + literalOf(line);
        }
        if (line.find(" overrun") != std::string::npos ||
            line.find(" unterminated") != std::string::npos) {
            return "buffer not kept: " + literalOf(line);
        }
        if (!inputHasFF && (name == "getStringV1" || name == "getStringV2") &&
            line.find("\\xff") != std::string::npos) {
            return "end of input stored as a character: " + literalOf(line);
        }
        printed += printedBy(calls[i], line);
    }
    if (textOf(t.output) != printed) {
        return "expected the output " + literalOf(printed) + ", saw " +
               literalOf(textOf(t.output));
    }
    if (!expectedReport.empty() && joined(report) != expectedReport) {
        return "expected the report " + literalOf(expectedReport) + ", saw " +
               literalOf(joined(report));
    }
    return {};
}

} // namespace

SweepOutcome sweepEndOfInput(Channel channel,
                             const std::vector<std::string> &calls,
                             const std::string &input,
                             const std::string &fullReport) {
    std::vector<std::string> argv = {PLORN_HOST_PATH};
    if (channel != Channel::Terminal) {
        argv.push_back("--unbuffered");
    }
    argv.push_back(PLORN_MODULE_PATH);
    argv.insert(argv.end(), calls.begin(), calls.end());
    const bool inputHasFF = input.find('\xff') != std::string::npos;

    SweepOutcome outcome;
    std::mutex lock;
    std::atomic<size_t> next{0};
    const size_t cuts = input.size() + 1;
    auto work = [&] {
        for (size_t k = next++; k < cuts; k = next++) {
            std::vector<Step> steps = {type(input.substr(0, k))};
            if (channel == Channel::Terminal) {
                // Mid-line, the first end of file delivers the unfinished
                // line and the second is read as end of input.
                steps.push_back(endOfInput());
            }
            Transcript t = converse(channel, argv, steps);
            std::string problem =
                check(calls, t, inputHasFF, k + 1 == cuts ? fullReport : "");
            std::lock_guard<std::mutex> guard(lock);
            ++outcome.cuts;
            if (!problem.empty()) {
                outcome.failures.push_back(
                    "cut after " + std::to_string(k) + " bytes " +
                    literalOf(input.substr(0, k)) + ": " + problem);
            }
        }
    };
    // The runs are independent programs, mostly starting up and waiting.
    unsigned workers = std::max(4u, 2 * std::thread::hardware_concurrency());
    workers = std::min<unsigned>(workers, static_cast<unsigned>(cuts));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < workers; ++i) {
        pool.emplace_back(work);
    }
    for (std::thread &thread : pool) {
        thread.join();
    }
    std::sort(outcome.failures.begin(), outcome.failures.end());
    return outcome;
}

} // namespace plorn_test
