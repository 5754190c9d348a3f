// The console cases with the Windows host on a Windows console under Wine:
// built natively beside the Windows build (tests/console-driver), it types
// on a pseudo-terminal that Wine turns into a console, and starts the host
// through Wine's loader; the host finds the module through Wine's drive Z:.
// Screen cases read the screen through tests/screen.py.
#include "console_cases.h"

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

} // namespace
} // namespace plorn_test

int main(int argc, char **argv) {
    return plorn_test::runCaseTests(argc, argv, PLORN_CASES_DIR);
}
