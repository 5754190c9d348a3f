#include "end_of_input.h"

#include "calls.h"
#include "console_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

namespace plorn_test {
namespace {

using plorn_calls::joinedLines;
using plorn_calls::nameOfCall;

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
    std::vector<std::string> report = plorn_calls::reportLines(t.errors);
    if (report.size() != calls.size()) {
        return "expected " + std::to_string(calls.size()) +
               " reported calls, saw " + literalOf(joinedLines(report));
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
        printed += plorn_calls::outputOfCall(calls[i],
                                             plorn_calls::countReported(line));
    }
    if (textOf(t.output) != printed) {
        return "expected the output " + literalOf(printed) + ", saw " +
               literalOf(textOf(t.output));
    }
    if (!expectedReport.empty() && joinedLines(report) != expectedReport) {
        return "expected the report " + literalOf(expectedReport) + ", saw " +
               literalOf(joinedLines(report));
    }
    return {};
}

} // namespace

SweepOutcome sweepEndOfInput(Channel channel,
                             const std::vector<std::string> &calls,
                             const std::string &input,
                             const std::string &fullReport) {
    std::vector<std::string> argv = hostCommand(nativeHost(), channel, calls);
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

namespace {

// ---- The sweeps as tests of the console cases -----------------------------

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

CaseRunner sweep(Channel channel, std::atomic<int> &tally) {
    return [channel, &tally](const Case &c) {
        // On a terminal the whole input, typed ahead, is still delivered one
        // line per read, so the uncut run must give the case's own results.
        const bool whole =
            channel == Channel::Terminal && endsOnlyAtTheEnd(c.steps);
        SweepOutcome outcome = sweepEndOfInput(
            channel, c.calls, typedInputOf(c.steps), whole ? c.results : "");
        tally += outcome.cuts;
        for (const std::string &failure : outcome.failures) {
            ADD_FAILURE() << failure;
        }
    };
}

// The cases a person types at a console: cut through a pipe and on a
// terminal. The cases of piped input: cut through a pipe.
[[maybe_unused]] const bool kRunners =
    addRunner("AtEveryByte", "ThroughAPipe",
              sweep(Channel::BurstPipe, pipeCuts)) &&
    addRunner("AtEveryByte", "OnATerminal",
              sweep(Channel::Terminal, terminalCuts)) &&
    addRunner("AtEveryByteOfAPipe", "ThroughAPipe",
              sweep(Channel::BurstPipe, pipeCuts));

} // namespace
} // namespace plorn_test
