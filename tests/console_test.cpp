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

namespace plorn_test {
namespace {

const Host kHost = {{PLORN_HOST_PATH}, PLORN_MODULE_PATH, {}};

CaseRunner on(Channel channel) {
    return [channel](const Case &c) {
        if (channel == Channel::Terminal && !terminalsAvailable()) {
            GTEST_SKIP() << "no pseudo-terminal on this platform";
        }
        converseWithHost(kHost, channel, c);
    };
}

[[maybe_unused]] const bool kRunners =
    addRunner("OnTerminal", "Converses", on(Channel::Terminal)) &&
    addRunner("OnPacedPipe", "Converses", on(Channel::PacedPipe)) &&
    addRunner("OnBurstPipe", "Converses", on(Channel::BurstPipe)) &&
    addRunner("CrLfOnPacedPipe", "Converses", on(Channel::PacedPipe)) &&
    addRunner("CrLfOnBurstPipe", "Converses", on(Channel::BurstPipe));

} // namespace
} // namespace plorn_test

int main(int argc, char **argv) {
    return plorn_test::runCaseTests(argc, argv, PLORN_CASES_DIR);
}
