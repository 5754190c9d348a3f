// The console cases with the Windows host on a Windows console under Wine:
// built natively beside the Windows build (tests/console-driver), it types
// on a pseudo-terminal that Wine turns into a console, and starts the host
// through Wine's loader; the host finds the module through Wine's drive Z:.
// Screen cases read the screen through tests/screen.py.
#include "calls.h"
#include "console_cases.h"

#include <gtest/gtest.h>

namespace plorn_test {
namespace {

const Host kHost = {{PLORN_WINE_PATH, PLORN_HOST_PATH},
                    PLORN_MODULE_PATH,
                    {PLORN_PYTHON_PATH, PLORN_SCREEN_SCRIPT}};

[[maybe_unused]] const bool kRunners =
    addRunner(
        "OnConsole", "Converses",
        [](const Case &c) { converseWithHost(kHost, Channel::Console, c); }) &&
    addRunner("OnConsoleScreen", "Shows", [](const Case &c) {
        converseWithHost(kHost, Channel::ConsoleScreen, c);
    });

// Ctrl-Z Enter is end of input on a Wine console only where the terminal
// lets the Ctrl-Z through: Wine keeps the terminal's ISIG as it finds it.
// The console tables type with ISIG off. With ISIG on, as a shell leaves
// it, the kernel takes Ctrl-Z as the suspend key (a shell stops the job;
// this host, alone in its session, ignores the signal) and the Enter after
// it ends an ordinary line; with ISIG on and no suspend key the Ctrl-Z goes
// through. `stty` sets the terminal so before Wine starts. Each key is typed
// once the screen shows what came before it, since the kernel also drops the
// input Wine has not read yet when it takes a Ctrl-Z.
struct Isig {
    std::string name;
    std::string stty;
    std::vector<Step> then; // after "abc", then Ctrl-Z Enter
    std::string second;     // the report of the second getStringV2
};

class OnConsoleScreen : public testing::TestWithParam<Isig> {};

TEST_P(OnConsoleScreen, ControlZEnterAfterSomeCharacters) {
    const Isig &isig = GetParam();
    std::vector<std::string> argv = {
        "/bin/sh", "-c", "stty " + isig.stty + " && exec \"$@\"", "sh"};
    for (const std::string &word :
         hostCommand(kHost, Channel::ConsoleScreen,
                     {"getStringV2:10:s? ", "getStringV2:10:t? "})) {
        argv.push_back(word);
    }
    std::vector<Step> steps = {screen("s?"), type("abc"), screen("s? abc"),
                               endOfInput()};
    steps.insert(steps.end(), isig.then.begin(), isig.then.end());
    Transcript t =
        converse(Channel::ConsoleScreen, argv, steps, kHost.screenRenderer);
    EXPECT_EQ(t.failure, "");
    EXPECT_EQ(plorn_calls::reportOf(t.errors),
              "@ getStringV2 -> \"abc\"\n@ getStringV2 -> " + isig.second +
                  "\n")
        << "stderr: " << t.errors;
    EXPECT_EQ(t.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Isig, OnConsoleScreen,
    testing::Values(
        // End of input, in force for the next read.
        Isig{"IsigOff",
             "-isig",
             {screen("s? abc^Z\nt?"), type("more\n")},
             "\"\""},
        // The Ctrl-Z never arrives; the next line is read.
        Isig{"IsigOn",
             "isig",
             {screen("s? abc\nt?"), type("more"), screen("s? abc\nt? more"),
              type("\n")},
             "\"more\""},
        // ISIG on with no suspend character: Ctrl-Z goes through.
        Isig{"IsigOnNoSuspendKey",
             "isig susp undef",
             {screen("s? abc^Z\nt?"), type("more\n")},
             "\"\""}),
    [](const testing::TestParamInfo<Isig> &info) { return info.param.name; });

} // namespace
} // namespace plorn_test

int main(int argc, char **argv) {
    return plorn_test::runCaseTests(argc, argv, PLORN_CASES_DIR);
}
