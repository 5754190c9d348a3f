// The reading operations, driven as a person drives them: a host program
// loads the module by file name, and each case types its lines only once the
// prompt before them has appeared, then compares everything the library
// printed, byte for byte, and what every call returned.
//
// The cases are the tables of tests/cases; tests/cases/matrix says which
// runs on which channel. This program drives the terminal (where the
// platform has one) and the pipes: written line by line after each prompt,
// or all at once before the host starts, where a discard drops the rest of
// what the stream buffered. tests/wine_console_test.cpp drives the Windows
// host on a Windows console under Wine; tests/end_of_input.cpp adds the
// end-of-input sweeps where it is built.
#include "console_cases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace plorn_test {
namespace {

CaseRunner on(Channel channel) {
    return [channel](const Case &c) {
        if (channel == Channel::Terminal && !terminalsAvailable()) {
            GTEST_SKIP() << "no pseudo-terminal on this platform";
        }
        converseWithHost(nativeHost(), channel, c);
    };
}

[[maybe_unused]] const bool kRunners =
    addRunner("OnTerminal", "Converses", on(Channel::Terminal)) &&
    addRunner("OnPacedPipe", "Converses", on(Channel::PacedPipe)) &&
    addRunner("OnBurstPipe", "Converses", on(Channel::BurstPipe)) &&
    addRunner("CrLfOnPacedPipe", "Converses", on(Channel::PacedPipe)) &&
    addRunner("CrLfOnBurstPipe", "Converses", on(Channel::BurstPipe));

} // namespace

Host nativeHost() {
    Host host;
    // The launcher's words, separated by '|'.
    std::string launcher = PLORN_HOST_LAUNCHER;
    for (size_t at = 0; !launcher.empty();) {
        size_t end = launcher.find('|', at);
        host.command.push_back(launcher.substr(at, end - at));
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    const char *program = std::getenv("PLORN_TEST_HOST");
    const char *module = std::getenv("PLORN_TEST_MODULE");
    host.command.push_back(program ? program : PLORN_HOST_PATH);
    host.module = module ? module : PLORN_MODULE_PATH;
    return host;
}

} // namespace plorn_test

int main(int argc, char **argv) {
    return plorn_test::runCaseTests(argc, argv, PLORN_CASES_DIR);
}
