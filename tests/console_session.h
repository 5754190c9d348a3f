// Runs a program the way a person at a console runs it: its standard input
// and output are a pseudo-terminal or pipes, each line is typed only once
// the output before it has appeared, and everything printed is kept byte
// for byte. Standard error is collected apart.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace plorn_test {

enum class Channel {
    Terminal,  // a pseudo-terminal in canonical mode, echo off: one line per
               // read, like a console
    PacedPipe, // pipes, each line written once its prompt has appeared
    BurstPipe, // pipes, all input written and closed before the program runs
};

// One step of a conversation: output expected next, a line typed, or the
// end of input (Ctrl-D on a terminal, the pipe closed otherwise).
struct Step {
    enum Kind { Expect, Type, EndOfInput } kind;
    std::string text;
};

inline Step expect(std::string text) { return {Step::Expect, std::move(text)}; }
inline Step type(std::string text) { return {Step::Type, std::move(text)}; }
inline Step endOfInput() { return {Step::EndOfInput, {}}; }

struct Transcript {
    std::string output; // all of standard output
    std::string errors; // all of standard error
    int exitCode = -1;
    std::string failure; // empty unless the conversation went wrong
};

// Standard output as the program meant it: a Windows runtime writes each
// newline of a text stream as CR LF.
std::string textOf(std::string output);

// Whether this platform can give a program a pseudo-terminal.
bool terminalsAvailable();

// Starts `argv` on `channel` and plays `steps`; each Expect step waits
// (bounded) until that output has appeared, then the next Type step is
// written. In BurstPipe mode the Type steps are written up front. At the
// end input is closed and the program's remaining output is collected.
Transcript converse(Channel channel, const std::vector<std::string> &argv,
                    const std::vector<Step> &steps);

} // namespace plorn_test
