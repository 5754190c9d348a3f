// The console cases as tests: each row of tests/cases/matrix whose
// SUITE.TEST this program can drive becomes one registered test per case
// of its table, named PREFIX/SUITE.TEST/CASE. A test program adds the
// runners it has (addRunner), then runs runCaseTests from its main.
#pragma once

#include "case_data.h"
#include "console_session.h"

#include <functional>
#include <string>
#include <vector>

namespace plorn_test {

// How a test program starts the host: `command` (a loader such as Wine
// first, if any, then plorn_host), the module as the host names it, and the
// program that draws a screen for ConsoleScreen (see converse).
struct Host {
    std::vector<std::string> command;
    std::string module;
    std::vector<std::string> screenRenderer;
};

// The test host of this build, as the native test programs start it: the
// emulator that runs the build's programs, if any (qemu for a cross build),
// then plorn_host with the module. PLORN_TEST_HOST and PLORN_TEST_MODULE
// name another host and module to drive instead (the musl build's).
Host nativeHost();

// The host's command line for the calls of `c` on `channel`.
std::vector<std::string> hostCommand(const Host &host, Channel channel,
                                     const std::vector<std::string> &calls);

// Plays case `c` with the host on `channel` and checks everything it
// printed (byte for byte, except on ConsoleScreen, whose Screen steps check
// what it showed), its report and its exit status.
void converseWithHost(const Host &host, Channel channel, const Case &c);

// The case typed with CR LF line ends (the crlf form of a matrix row): the
// library's results are those of the LF case, and the host's own reads see
// what the stream of `runtime` holds.
Case withCrLf(Case c, const std::string &runtime);

using CaseRunner = std::function<void(const Case &)>;

// Makes the rows of SUITE.TEST runnable here; true, for use as a static
// initializer. Every SUITE.TEST a row may name is one of these:
//   OnTerminal.Converses OnPacedPipe.Converses OnBurstPipe.Converses
//   CrLfOnPacedPipe.Converses CrLfOnBurstPipe.Converses
//   OnConsole.Converses OnConsoleScreen.Shows
//   AtEveryByte.ThroughAPipe AtEveryByte.OnATerminal
//   AtEveryByteOfAPipe.ThroughAPipe
bool addRunner(const std::string &suite, const std::string &test,
               CaseRunner runner);

// One test of the matrix as this program registers it.
struct PlannedTest {
    std::string suite; // PREFIX/SUITE
    std::string name;  // TEST/CASE
    Case c;            // in the form the row gives it
    CaseRunner runner;
};

// The tests the matrix and tables in `casesDirectory` make for the runners
// added here, on this program's runtime; CaseDataError on a mistake.
std::vector<PlannedTest> planCaseTests(const std::string &casesDirectory);

// A main: registers the planned tests and runs every test.
int runCaseTests(int argc, char **argv, const std::string &casesDirectory);

} // namespace plorn_test
