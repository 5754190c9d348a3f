// What a platform's driver gives the conversation of console_session.cpp:
// a running program on a channel, and a screen that shows what a program
// drew on its terminal. One driver is built: console_session_posix.cpp or
// console_session_windows.cpp, as CMake chooses.
#pragma once

#include "console_session.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace plorn_test {

using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine or an emulator; a wait only runs this
// long when the expected output never comes.
constexpr std::chrono::seconds kPatience{30};

// A running program, whatever carries its streams.
class Process {
  public:
    virtual ~Process() = default;
    virtual void write(const std::string &text) = 0;
    virtual void endInput() = 0;
    // Waits at most until `deadline` for output or errors; false once
    // standard output has ended.
    virtual bool pump(Transcript &into, Clock::time_point deadline) = 0;
    // The exit status, once the program has ended (killed first if `kill`).
    virtual int finish(bool kill) = 0;
    // Whatever standard error holds once the program is gone, without
    // waiting for another process that may still hold it open.
    virtual void drainErrors(Transcript &into) = 0;
};

// Starts `argv` on `channel`; on a BurstPipe, `burst` is all of its input,
// written before it starts. Null, with `whyNot` set, when it cannot start.
std::unique_ptr<Process> startProgram(Channel channel,
                                      const std::vector<std::string> &argv,
                                      const std::string &burst,
                                      std::string &whyNot);

// A terminal's screen, fed the bytes a program wrote to it.
class Screen {
  public:
    virtual ~Screen() = default;
    // The screen after all of `bytes`, of which earlier calls have fed the
    // start; empty once the renderer has failed.
    virtual const std::string &show(const std::string &bytes) = 0;
    // Why the screen could not be shown, or nothing.
    virtual const std::string &failure() const = 0;
};

// A screen drawn by `renderer` (see converse), or null where this platform
// has none.
std::unique_ptr<Screen> openScreen(const std::vector<std::string> &renderer);

} // namespace plorn_test
