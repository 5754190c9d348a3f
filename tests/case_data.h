// The console cases as data: the tables of tests/cases/*.test and the
// matrix of which table runs on which channel (tests/cases/matrix). The
// format is described in tests/cases/README.md; tests/cases/cases.py reads
// the same files for Python.
#pragma once

#include "console_session.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace plorn_test {

// One case: the host's calls, the conversation, and the host's report.
struct Case {
    std::string name;
    std::vector<std::string> calls; // the host's calls, in order
    std::vector<Step> steps;        // the conversation
    std::string results;            // the host's report, one line per call
};

// One row of the matrix: every case of `table` runs as the test
// PREFIX/SUITE.TEST/CASE, its input typed with CR LF line ends if `crLf`.
struct MatrixRow {
    std::string prefix;
    std::string suite;
    std::string test;
    std::string table;
    bool crLf = false;
};

// A mistake in a data file, with the file and line it is on.
class CaseDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The cases of one table file, as they run where the programs use the C
// runtime `runtime` ("glibc" or "msvcrt").
std::vector<Case> readCases(const std::string &path,
                            const std::string &runtime);

std::vector<MatrixRow> readMatrix(const std::string &path);

} // namespace plorn_test
