// End of input at every byte: a conversation's input replayed cut short
// after each of its bytes, through a pipe (the bytes written, then the pipe
// closed) and on a pseudo-terminal (the bytes typed, then end of file: at
// the start of a line, or mid-line after a line typed without Enter).
// end_of_input.cpp also runs these sweeps as the console cases' tests of
// the AtEveryByte and AtEveryByteOfAPipe rows of tests/cases/matrix.
#pragma once

#include "console_session.h"

#include <string>
#include <vector>

namespace plorn_test {

struct SweepOutcome {
    int cuts = 0;                      // how many cut inputs were replayed
    std::vector<std::string> failures; // one line per cut that broke a rule
};

// Runs plorn_host with `calls` on every cut of `input` through `channel`
// (Channel::Terminal or Channel::BurstPipe), several cuts at a time, and
// checks each run: the host ends, with exit status 0, within a bounded wait;
// every call returned (its report has one "@" line per call, in order) and
// printed exactly its prompts, byte for byte; no
// string the library stored holds the byte 0xFF (end of input narrowed to a
// char) when the input has none; no buffer was overrun or left without its
// NUL. When `fullReport` is not empty, the run on the whole input must
// report exactly that.
SweepOutcome sweepEndOfInput(Channel channel,
                             const std::vector<std::string> &calls,
                             const std::string &input,
                             const std::string &fullReport);

} // namespace plorn_test
