// Runs a program the way a person at a console runs it: its standard input
// and output are a pseudo-terminal or pipes, each line is typed only once
// the output before it has appeared, and everything printed is kept byte
// for byte. Standard error is collected apart.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace plorn_test {

// How long a Pause step waits.
constexpr std::chrono::milliseconds kPause{200};

enum class Channel {
    Terminal,  // a pseudo-terminal in canonical mode, echo off: one line per
               // read, like a console
    PacedPipe, // pipes, each line written once its prompt has appeared
    BurstPipe, // pipes, all input written and closed before the program runs
    // A Windows console as Wine gives one: standard input on a pseudo-
    // terminal (80x24) in raw mode from the start, so that Wine's console
    // does the line editing; Enter is typed as CR and end of input as
    // Ctrl-Z Enter. Standard output is a pipe, so it compares byte for byte.
    Console,
    // The same console with standard output on the terminal too: what the
    // user sees is drawn with escape sequences, so Screen steps compare the
    // screen's text rather than bytes.
    ConsoleScreen,
    // Standard input a pipe written line by line, standard output and
    // standard error one terminal, so that the order in which prompts and
    // results reach the screen shows.
    PacedPipeToTerminal,
};

// One step of a conversation: output expected next, a line typed, the end
// of input (Ctrl-D on a terminal, Ctrl-Z Enter on a console, the pipe closed
// otherwise), a pause before the next write, or (ConsoleScreen only) the
// text the screen shows.
struct Step {
    enum Kind { Expect, Type, EndOfInput, Screen, Pause } kind;
    std::string text;
};

inline Step expect(std::string text) { return {Step::Expect, std::move(text)}; }
inline Step type(std::string text) { return {Step::Type, std::move(text)}; }
inline Step endOfInput() { return {Step::EndOfInput, {}}; }
// A pause of kPause before the next write, so that the program has read
// what came before it on its own (all input is written at once on a
// BurstPipe, which has no pauses).
inline Step pause() { return {Step::Pause, {}}; }
// The screen's rows, trailing blanks and rows left blank at the bottom cut,
// joined with "\n".
inline Step screen(std::string text) { return {Step::Screen, std::move(text)}; }

struct Transcript {
    std::string output; // all of standard output
    std::string errors; // all of standard error
    int exitCode = -1;
    std::string failure; // empty unless the conversation went wrong
    std::string screen;  // ConsoleScreen: the screen's text at the end
};

// The C runtime of the programs the conversations run: "glibc", or
// "msvcrt" for Windows programs (built for Windows, or run under Wine).
const std::string &programRuntime();

// Standard output as the program meant it: a Windows runtime writes each
// newline of a text stream as CR LF.
std::string textOf(std::string output);

// Everything a conversation expects the program to print, in order: the
// text of its Expect steps.
std::string expectedOutputOf(const std::vector<Step> &steps);

// Everything a conversation types, end to end: the text of its Type steps.
std::string typedInputOf(const std::vector<Step> &steps);

// Text quoted for a failure message: newlines as \n, other control and
// non-ASCII bytes as \xNN.
std::string literalOf(const std::string &text);

// Whether this platform can give a program a pseudo-terminal.
bool terminalsAvailable();

// Starts `argv` on `channel` and plays `steps`; each Expect step waits
// (bounded) until that output has appeared, then the next Type step is
// written. In BurstPipe mode the Type steps are written up front. At the
// end input is closed and the program's remaining output is collected.
// Screen steps need `screenRenderer`: a program that turns terminal bytes
// into screen text (tests/screen.py, run by a Python that has pyte).
Transcript converse(Channel channel, const std::vector<std::string> &argv,
                    const std::vector<Step> &steps,
                    const std::vector<std::string> &screenRenderer = {});

} // namespace plorn_test
