// The model of the reading operations (reading_model.h) against every case
// table: each row of tests/cases/matrix that a channel of the model covers,
// for both C runtimes, must give the case's report and its output exactly.
// The rows out of the model's reach are named in kOutOfReach, with why.
#include "../case_data.h"
#include "../console_cases.h"
#include "reading_model.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>

namespace {

using plorn_model::Channel;
using plorn_model::Runtime;
using plorn_model::Write;
using plorn_test::Case;
using plorn_test::Step;

// Rows the model does not run, by SUITE.TEST.
const std::map<std::string, std::string> kOutOfReach = {
    // The sweeps cut each case's input at every byte and check rules that
    // hold for any cut; their tables' own results are those of the
    // conversation rows above them, which the model runs.
    {"AtEveryByte.ThroughAPipe", "a sweep of cuts, not a conversation"},
    {"AtEveryByte.OnATerminal", "a sweep of cuts, not a conversation"},
    {"AtEveryByteOfAPipe.ThroughAPipe", "a sweep of cuts, not a conversation"},
    // What a console draws is the terminal emulator's business.
    {"OnConsoleScreen.Shows", "the screen, as Wine's console draws it"},
};

// Tables whose inputs the model does not see as the program does.
const std::map<std::string, std::string> kTablesOutOfReach = {
    // Wine's console turns typed UTF-8 into the console's code page.
    {"code-page", "the console's code page conversion"},
};

struct Channelled {
    Channel channel;
    bool burst;
};

bool channelOf(const std::string &suiteTest, Channelled &c) {
    if (suiteTest == "OnTerminal.Converses") {
        c = {Channel::Terminal, false};
    } else if (suiteTest == "OnPacedPipe.Converses" ||
               suiteTest == "CrLfOnPacedPipe.Converses") {
        c = {Channel::Pipe, false};
    } else if (suiteTest == "OnBurstPipe.Converses" ||
               suiteTest == "CrLfOnBurstPipe.Converses") {
        c = {Channel::Pipe, true};
    } else if (suiteTest == "OnConsole.Converses") {
        c = {Channel::Console, false};
    } else {
        return false;
    }
    return true;
}

// The conversation's input as the writer sends it: each line typed once
// the output before it has appeared, after a pause once the program waits;
// a burst all at once. A console gets Enter as CR, which it delivers as CR
// LF, and end of input as Ctrl-Z Enter; a terminal ends input with Ctrl-D.
std::vector<Write> writesOf(const std::vector<Step> &steps, Channelled how) {
    std::vector<Write> writes;
    if (how.burst) {
        Write all;
        for (const Step &s : steps) {
            if (s.kind == Step::Type) {
                all.text += s.text;
            }
        }
        writes.push_back(all);
        return writes;
    }
    Write next;
    size_t expected = 0;
    for (const Step &s : steps) {
        switch (s.kind) {
        case Step::Expect:
            expected += s.text.size();
            if (next.gate != Write::AfterWait) {
                next.gate = Write::AfterOutput;
            }
            next.outputBefore = expected;
            break;
        case Step::Pause:
            next.gate = Write::AfterWait;
            break;
        case Step::Type:
        case Step::EndOfInput: {
            Write w = next;
            if (s.kind == Step::EndOfInput) {
                if (how.channel == Channel::Console) {
                    w.text = "\x1a\r\n";
                } else {
                    w.endOfInput = true;
                }
            } else if (how.channel == Channel::Console) {
                for (char c : s.text) {
                    w.text +=
                        c == '\n' ? std::string("\r\n") : std::string(1, c);
                }
            } else {
                w.text = s.text;
            }
            writes.push_back(w);
            next = Write();
            next.outputBefore = expected;
            break;
        }
        case Step::Screen:
            break;
        }
    }
    return writes;
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    return text;
}

class ModelTest : public testing::Test {
  public:
    ModelTest(Runtime runtime, Channelled how, Case c)
        : runtime_(runtime), how_(how), case_(std::move(c)) {}
    void TestBody() override {
        plorn_model::Outcome outcome = plorn_model::runCalls(
            runtime_, how_.channel, writesOf(case_.steps, how_), case_.calls);
        EXPECT_FALSE(outcome.stalled) << "a read would wait for ever";
        EXPECT_EQ(joined(outcome.report), case_.results);
        EXPECT_EQ(outcome.output, plorn_test::expectedOutputOf(case_.steps));
    }

  private:
    Runtime runtime_;
    Channelled how_;
    Case case_;
};

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string dir = PLORN_CASES_DIR;
    int registered = 0;
    try {
        // Which rows each runtime's programs run: glibc's the terminal and
        // pipes, msvcrt's the pipes and the console.
        for (const char *runtime : {"glibc", "msvcrt"}) {
            const Runtime r = std::string(runtime) == "glibc" ? Runtime::Glibc
                                                              : Runtime::Msvcrt;
            std::map<std::string, std::vector<Case>> tables;
            for (const plorn_test::MatrixRow &row :
                 plorn_test::readMatrix(dir + "/matrix")) {
                const std::string suiteTest = row.suite + "." + row.test;
                Channelled how{};
                if (kOutOfReach.count(suiteTest) != 0 ||
                    kTablesOutOfReach.count(row.table) != 0) {
                    continue;
                }
                if (!channelOf(suiteTest, how)) {
                    std::cerr << "the model has no channel for " << suiteTest
                              << "\n";
                    return 1;
                }
                if ((how.channel == Channel::Terminal && r != Runtime::Glibc) ||
                    (how.channel == Channel::Console && r != Runtime::Msvcrt)) {
                    continue;
                }
                if (tables.count(row.table) == 0) {
                    tables[row.table] = plorn_test::readCases(
                        dir + "/" + row.table + ".test", runtime);
                }
                for (const Case &c : tables[row.table]) {
                    Case played =
                        row.crLf ? plorn_test::withCrLf(c, runtime) : c;
                    std::string suite = std::string("Model/") + runtime + "/" +
                                        row.prefix + "/" + row.suite;
                    std::string name = row.test + "/" + c.name;
                    testing::RegisterTest(
                        suite.c_str(), name.c_str(), nullptr, nullptr, __FILE__,
                        __LINE__, [r, how, played]() -> testing::Test * {
                            return new ModelTest(r, how, played);
                        });
                    ++registered;
                }
            }
        }
    } catch (const plorn_test::CaseDataError &error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    if (registered == 0) {
        std::cerr << "no case to check\n";
        return 1;
    }
    return RUN_ALL_TESTS();
}
