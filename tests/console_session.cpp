// The conversation, whatever the platform: the driver of
// console_session_posix.cpp or console_session_windows.cpp starts the
// program and carries its streams.
#include "console_driver.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace plorn_test {

// Read once, on the first call; later changes to the environment have no effect.
const std::string &programRuntime() {
    // PLORN_TEST_RUNTIME names another, for programs built against another
    // C library than the test's own (the musl build's host).
    static const std::string runtime = std::getenv("PLORN_TEST_RUNTIME")
                                           ? std::getenv("PLORN_TEST_RUNTIME")
                                           : PLORN_PROGRAM_RUNTIME;
    return runtime;
}

std::string literalOf(const std::string &text) {
    std::string shown;
    // As unsigned char, byte 0xe9 is 233 and prints as \xe9; a negative char would widen to a
    // negative int and print more digits.
    for (unsigned char c : text) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return "\"" + shown + "\"";
}

std::string textOf(std::string output) {
    if (programRuntime() != "msvcrt") {
        return output;
    }
    for (size_t at = output.find("\r\n"); at != std::string::npos;
         at = output.find("\r\n", at)) {
        // Dropping the CR moves the LF to `at`, and ++at steps past it. Only the CR right before
        // the LF goes: "\r\r\n" becomes "\r\n".
        output.erase(at, 1);
        ++at;
    }
    return output;
}

namespace {

std::string textOfSteps(const std::vector<Step> &steps, Step::Kind kind) {
    std::string text;
    for (const Step &step : steps) {
        if (step.kind == kind) {
            text += step.text;
        }
    }
    return text;
}

} // namespace

std::string expectedOutputOf(const std::vector<Step> &steps) {
    return textOfSteps(steps, Step::Expect);
}

std::string typedInputOf(const std::vector<Step> &steps) {
    return textOfSteps(steps, Step::Type);
}

// A failed step ends the loop but not the function: input is still closed and output collected, so
// the transcript also shows what was printed. Only a program that could not start returns early,
// with exitCode still -1.
Transcript converse(Channel channel, const std::vector<std::string> &argv,
                    const std::vector<Step> &steps,
                    const std::vector<std::string> &screenRenderer) {
    Transcript transcript;
    std::unique_ptr<Screen> screen;
    if (channel == Channel::ConsoleScreen) {
        screen = openScreen(screenRenderer);
    }
    std::string burst;
    if (channel == Channel::BurstPipe) {
        burst = typedInputOf(steps);
    }
    std::string whyNot;
    std::unique_ptr<Process> process =
        startProgram(channel, argv, burst, whyNot);
    if (!process) {
        transcript.failure = whyNot;
        return transcript;
    }

    std::string expected;
    // False once pump reports the end of standard output; from then on no step waits for more.
    bool open = true;
    for (const Step &step : steps) {
        if (step.kind == Step::Expect) {
            // Expected text accumulates and is compared from the start of the output. With steps
            // "a\n" and "> ", one read may bring all 4 characters: the first step needs 2 and
            // passes, the second finds its 4 there without pumping.
            expected += step.text;
            auto deadline = Clock::now() + kPatience;
            while (open && textOf(transcript.output).size() < expected.size() &&
                   Clock::now() < deadline) {
                open = process->pump(transcript, deadline);
            }
            std::string seen = textOf(transcript.output);
            if (seen.compare(0, expected.size(), expected) != 0) {
                transcript.failure = "expected output " + literalOf(expected) +
                                     ", saw " + literalOf(seen);
                break;
            }
        } else if (step.kind == Step::Screen) {
            if (!screen) {
                transcript.failure = "no screen to look at on this platform";
                break;
            }
            auto deadline = Clock::now() + kPatience;
            // A screen goes through intermediate states while it is drawn, so a mismatch means
            // pumping on until the text matches, the output ends or the deadline passes.
            while (screen->show(transcript.output) != step.text && open &&
                   Clock::now() < deadline) {
                open = process->pump(transcript, deadline);
            }
            if (screen->show(transcript.output) != step.text) {
                transcript.failure =
                    "expected the screen " + literalOf(step.text) + ", saw " +
                    literalOf(screen->show(transcript.output)) +
                    screen->failure();
                break;
            }
        } else if (channel != Channel::BurstPipe) {
            if (step.kind == Step::Type) {
                process->write(step.text);
            } else if (step.kind == Step::Pause) {
                std::this_thread::sleep_for(kPause);
            } else {
                process->endInput();
            }
        }
    }

    // Done even after an EndOfInput step or a failure, so that a program still waiting to read can
    // end.
    process->endInput();
    auto deadline = Clock::now() + kPatience;
    while (open && Clock::now() < deadline) {
        open = process->pump(transcript, deadline);
    }
    if (open && transcript.failure.empty()) {
        transcript.failure = "the program did not end; output so far " +
                             literalOf(transcript.output);
    }
    // If `open` is still true, output did not end in time and the program is killed; otherwise
    // finish waits for its exit. drainErrors must follow: it does not wait, and only now has the
    // program written all its errors.
    transcript.exitCode = process->finish(open);
    process->drainErrors(transcript);
    if (screen) {
        transcript.screen = screen->show(transcript.output);
    }
    return transcript;
}

} // namespace plorn_test
