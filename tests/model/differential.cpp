// The Windows build against the model: generated scripts (the layout of
// tests/model/script.h, which the fuzz target reads too) played with the
// test host and libplorn.dll under Wine, on a pipe fed piece by piece, each
// piece once the program has read everything before it; each report must
// be the one the model gives for msvcrt.dll, line for line, and the output
// its prompts.
//
// The scripts are made from a fixed seed, so that every run plays the
// same ones: PLORN_DIFFERENTIAL_COUNT (default 1500) of them, from
// PLORN_DIFFERENTIAL_SEED (default 1). A script that fails is printed as
// the bytes of a fuzz input, which the fuzz target replays on Linux.
#include "reading_model.h"
#include "script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using plorn_script::Script;

// Input made of the pieces the contract cares about: numbers, fractions,
// words, blanks, CR and LF in every arrangement, Ctrl-Z, junk.
const char *const kTokens[] = {
    "12",   "-7",   "+",          "3.25", "1e+",  "x",   " ",           "\t",
    "\r",   "\n",   "\r\n",       "\r\n", "q",    "Q",   "+ ",          "1/2",
    " 3/4", "-1/4", "abc",        "\x1a", "\xff", "0",   "99999999999", ".",
    "/",    "yes",  "2147483648", "\r\r", "\n\n", "a b",
};

// A script's bytes: `calls` random calls, the input from tokens, a few cuts.
std::string generate(std::mt19937 &random) {
    auto pick = [&random](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    std::string bytes;
    const int calls = 1 + pick(8);
    bytes += static_cast<char>((calls - 1) * 2);
    for (int i = 0; i < calls; ++i) {
        // The reading calls and the host's own reads.
        auto op =
            static_cast<plorn_script::Op>(pick(plorn_script::HostUngetc + 1));
        int prompt = pick(3);
        // One call in eight that stores through a pointer gets it null.
        const bool null = plorn_script::stores(op) && pick(8) == 0;
        bytes += static_cast<char>(
            op + plorn_script::kOps *
                     (prompt + (null ? 3 * plorn_script::kNullBand : 0)));
        if (op < plorn_script::HostChar && plorn_script::sized(op)) {
            bytes += static_cast<char>(pick(128));
        } else if (null && plorn_script::outputs(op)) {
            bytes += static_cast<char>(pick(5)); // the output that is null
        } else if (op == plorn_script::HostUngetc) {
            bytes += "x\r\n5"[pick(4)];
        }
    }
    std::string text;
    for (int n = pick(24); n > 0; --n) {
        text += kTokens[pick(sizeof kTokens / sizeof kTokens[0])];
    }
    const int cuts = pick(5);
    bytes += static_cast<char>(cuts);
    for (int i = 0; i < cuts; ++i) {
        unsigned at =
            static_cast<unsigned>(pick(static_cast<int>(text.size()) + 1));
        bytes += static_cast<char>(at & 0xff);
        bytes += static_cast<char>(at >> 8);
    }
    return bytes + text;
}

std::string hexOf(const std::string &bytes) {
    std::string hex;
    char digits[4];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return hex;
}

struct Run {
    std::string output, errors;
    bool finished = false;
};

// Starts the host under Wine with `calls`, feeds the pieces, collects
// everything it prints.
Run play(const Script &script, const std::vector<std::string> &calls) {
    int in[2], out[2], err[2];
    Run run;
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
        pipe2(err, O_CLOEXEC) != 0) {
        return run;
    }
    std::vector<std::string> argv = {PLORN_WINE_PATH, PLORN_HOST_PATH,
                                     "--unbuffered", PLORN_MODULE_PATH};
    argv.insert(argv.end(), calls.begin(), calls.end());
    std::vector<char *> args;
    for (std::string &a : argv) {
        args.push_back(&a[0]);
    }
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    int writeEnd = in[1];
    size_t next = 0;
    auto send = [&] {
        const std::string &piece = script.chunks[next++];
        (void)!write(writeEnd, piece.data(), piece.size());
    };
    if (!script.chunks.empty()) {
        send();
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (writeEnd >= 0) {
            int waiting = 0;
            ioctl(writeEnd, FIONREAD, &waiting);
            if (waiting == 0) {
                if (next < script.chunks.size()) {
                    send();
                } else {
                    close(writeEnd);
                    writeEnd = -1;
                }
            }
        }
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 2, writeEnd >= 0 ? 1 : 50) <= 0) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && fds[i].revents != 0) {
                char buffer[4096];
                ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
                if (got <= 0) {
                    --open;
                    (i == 0 ? out[0] : err[0]) = -1;
                } else {
                    (i == 0 ? run.output : run.errors)
                        .append(buffer, static_cast<size_t>(got));
                }
            }
        }
        if (out[0] < 0 && err[0] < 0) {
            break;
        }
    }
    if (writeEnd >= 0) {
        close(writeEnd);
    }
    run.finished = open == 0;
    if (!run.finished) {
        kill(pid, SIGKILL);
    }
    waitpid(pid, nullptr, 0);
    for (int fd : {out[0], err[0]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    return run;
}

std::vector<std::string> reportOf(const std::string &errors) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < errors.size()) {
        size_t end = errors.find('\n', at);
        std::string line = errors.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("@ ", 0) == 0) {
            lines.push_back(line);
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return lines;
}

// Standard output as the program meant it: text mode writes LF as CR LF.
std::string textOf(const std::string &output) {
    std::string text;
    for (size_t i = 0; i < output.size(); ++i) {
        if (!(output[i] == '\r' && i + 1 < output.size() &&
              output[i + 1] == '\n')) {
            text += output[i];
        }
    }
    return text;
}

// What is wrong with one script's run, or nothing.
std::string check(const std::string &bytes) {
    const Script script = plorn_script::decode(
        reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    std::vector<std::string> calls;
    for (const plorn_script::Call &c : script.calls) {
        std::string call = plorn_script::hostCall(c, true);
        if (!call.empty()) {
            calls.push_back(call);
        }
    }
    const std::vector<plorn_model::Write> writes =
        plorn_script::writesOf(script);
    const plorn_model::Outcome model =
        plorn_model::runCalls(plorn_model::Runtime::Msvcrt,
                              plorn_model::Channel::Pipe, writes, calls);
    if (model.tooLong || calls.empty()) {
        return {};
    }
    Run run = play(script, calls);
    std::vector<std::string> report = reportOf(run.errors);
    std::string problem;
    for (size_t i = 0; i < model.report.size() && problem.empty(); ++i) {
        std::string got = i < report.size() ? report[i] : "(nothing)";
        if (got != model.report[i]) {
            problem = "call " + std::to_string(i + 1) + " " + calls[i] +
                      ": host " + got + ", model " + model.report[i];
        }
    }
    if (problem.empty() && report.size() != model.report.size()) {
        problem =
            "the host reported " + std::to_string(report.size()) + " calls";
    }
    if (problem.empty() && textOf(run.output) != model.output) {
        problem = "printed \"" + textOf(run.output) + "\", the model \"" +
                  model.output + "\"";
    }
    if (problem.empty() && !run.finished) {
        problem = "the host did not end";
    }
    if (problem.empty()) {
        return {};
    }
    std::string pieces;
    for (const std::string &piece : script.chunks) {
        pieces += " " + plorn_model::quoted(piece);
    }
    return problem + "\n  pieces:" + pieces +
           "\n  fuzz input (hex): " + hexOf(bytes);
}

size_t setting(const char *name, size_t otherwise) {
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0'
               ? static_cast<size_t>(std::strtoull(value, nullptr, 10))
               : otherwise;
}

TEST(WineDifferential, TheWindowsBuildAgreesWithTheModel) {
    std::signal(SIGPIPE, SIG_IGN);
    const size_t count = setting("PLORN_DIFFERENTIAL_COUNT", 1500);
    std::mt19937 random(
        static_cast<unsigned>(setting("PLORN_DIFFERENTIAL_SEED", 1)));
    std::vector<std::string> scripts;
    for (size_t i = 0; i < count; ++i) {
        scripts.push_back(generate(random));
    }
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures;
    auto work = [&] {
        for (size_t i = next++; i < scripts.size(); i = next++) {
            std::string problem = check(scripts[i]);
            if (!problem.empty()) {
                std::lock_guard<std::mutex> guard(lock);
                failures.push_back("script " + std::to_string(i) + ": " +
                                   problem);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < 4; ++i) {
        pool.emplace_back(work);
    }
    for (std::thread &t : pool) {
        t.join();
    }
    std::printf("%zu scripts played under Wine\n", scripts.size());
    for (size_t i = 0;
         i < failures.size() && i < setting("PLORN_DIFFERENTIAL_SHOWN", 5);
         ++i) {
        ADD_FAILURE() << failures[i];
    }
    EXPECT_EQ(failures.size(), 0u);
}

} // namespace
