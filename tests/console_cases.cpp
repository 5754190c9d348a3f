/*
 * Turns matrix rows into registered GoogleTest tests and checks what the host does in each.
 * Runners go into one shared map first; runCaseTests then plans, registers and runs the tests, so
 * a runner added after planning has no effect. Planning joins each row to its runner and its
 * table, and rewrites the case when the row asks for CR LF. A runner can hand its case to
 * converseWithHost, which builds the command line, plays the steps and compares the outcome.
 */
#include "console_cases.h"

#include "calls.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>

namespace plorn_test {
namespace {

// Holds names this program may have no runner for, which lets planCaseTests tell a mistyped row,
// an error, from a row for another test program, which it skips.
const char *const kKnownRunners[] = {
    "OnTerminal.Converses",      "OnPacedPipe.Converses",
    "OnBurstPipe.Converses",     "CrLfOnPacedPipe.Converses",
    "CrLfOnBurstPipe.Converses", "OnConsole.Converses",
    "OnConsoleScreen.Shows",     "AtEveryByte.ThroughAPipe",
    "AtEveryByte.OnATerminal",   "AtEveryByteOfAPipe.ThroughAPipe",
};

// A function-local static is built on the first call, so addRunner works from static initializers
// in any source file, whatever order they run in.
std::map<std::string, CaseRunner> &runners() {
    static std::map<std::string, CaseRunner> added;
    return added;
}

bool known(const std::string &runner) {
    for (const char *name : kKnownRunners) {
        if (runner == name) {
            return true;
        }
    }
    return false;
}

// The host's own reads see the bytes the stream holds: under glibc or musl a
// CR LF line's CR too, under msvcrt's text mode a single newline.
std::string hostSees(std::string results, const std::string &runtime) {
    if (runtime == "msvcrt") {
        return results;
    }
    std::string converted;
    std::istringstream lines(results);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("@ host", 0) == 0 || line.rfind("@ rawRest", 0) == 0) {
            // Results are escaped text, so this looks for two characters, a backslash and an n.
            // The replacement is six long and ends in the same two; resuming at + 6 steps over it,
            // where at + 2 would match it again without end.
            for (size_t at = line.find("\\n"); at != std::string::npos;
                 at = line.find("\\n", at + 6)) {
                line.replace(at, 2, "\\x0d\\n");
            }
        }
        converted += line + "\n";
    }
    return converted;
}

} // namespace

// Takes the case by value, so the table cached by planCaseTests keeps its LF form for other rows.
// Only Type steps change: "ab\n" is typed as "ab\r\n".
Case withCrLf(Case c, const std::string &runtime) {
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
    c.results = hostSees(c.results, runtime);
    return c;
}

namespace {

class CaseTest : public testing::Test {
  public:
    CaseTest(CaseRunner runner, Case c)
        : runner_(std::move(runner)), case_(std::move(c)) {}
    void TestBody() override { runner_(case_); }

  private:
    CaseRunner runner_;
    Case case_;
};

} // namespace

std::vector<std::string> hostCommand(const Host &host, Channel channel,
                                     const std::vector<std::string> &calls) {
    std::vector<std::string> argv = host.command;
    // Where standard output is a pipe the host makes it unbuffered, or no
    // prompt would show before a read; on a terminal or a console the
    // runtime shows prompts itself.
    if (channel == Channel::PacedPipe || channel == Channel::BurstPipe ||
        channel == Channel::Console) {
        argv.push_back("--unbuffered");
    }
    argv.push_back(host.module);
    argv.insert(argv.end(), calls.begin(), calls.end());
    return argv;
}

void converseWithHost(const Host &host, Channel channel, const Case &c) {
    // The results are the sign that the host ran at all.
    ASSERT_NE(c.results, "");
    Transcript t = converse(channel, hostCommand(host, channel, c.calls),
                            c.steps, host.screenRenderer);
    EXPECT_EQ(t.failure, "");
    if (channel != Channel::ConsoleScreen) {
        // converse only checks, step by step, that the output starts with the expected text;
        // equality here also catches anything printed after the last Expect.
        EXPECT_EQ(textOf(t.output), expectedOutputOf(c.steps));
    }
    EXPECT_EQ(plorn_calls::reportOf(t.errors), c.results)
        << "stderr: " << t.errors;
    EXPECT_EQ(t.exitCode, 0);
}

bool addRunner(const std::string &suite, const std::string &test,
               CaseRunner runner) {
    runners()[suite + "." + test] = std::move(runner);
    return true;
}

std::vector<PlannedTest> planCaseTests(const std::string &casesDirectory) {
    const std::string matrixPath = casesDirectory + "/matrix";
    std::vector<PlannedTest> planned;
    std::map<std::string, std::vector<Case>> tables;
    for (const MatrixRow &row : readMatrix(matrixPath)) {
        const std::string runner = row.suite + "." + row.test;
        if (!known(runner)) {
            throw CaseDataError(matrixPath + ": no test program runs " +
                                runner);
        }
        auto found = runners().find(runner);
        if (found == runners().end()) {
            continue;
        }
        // A table is read on first use and shared by later rows; one named only by skipped rows is
        // not opened.
        auto table = tables.find(row.table);
        if (table == tables.end()) {
            table = tables
                        .emplace(row.table, readCases(casesDirectory + "/" +
                                                          row.table + ".test",
                                                      programRuntime()))
                        .first;
        }
        for (const Case &c : table->second) {
            planned.push_back(
                {row.prefix + "/" + row.suite, row.test + "/" + c.name,
                 row.crLf ? withCrLf(c, programRuntime()) : c, found->second});
        }
    }
    return planned;
}

int runCaseTests(int argc, char **argv, const std::string &casesDirectory) {
    testing::InitGoogleTest(&argc, argv);
    try {
        for (const PlannedTest &test : planCaseTests(casesDirectory)) {
            // The factory is called later, from RUN_ALL_TESTS, when the planned vector is gone;
            // capturing test by value keeps its case and runner alive. GoogleTest deletes the
            // returned object.
            testing::RegisterTest(test.suite.c_str(), test.name.c_str(),
                                  nullptr, nullptr, __FILE__, __LINE__,
                                  [test]() -> testing::Test * {
                                      return new CaseTest(test.runner, test.c);
                                  });
        }
    } catch (const CaseDataError &error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return RUN_ALL_TESTS();
}

} // namespace plorn_test
