#include "console_session.h"

#include <chrono>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace plorn_test {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine or an emulator; a wait only runs this
// long when the expected output never comes.
constexpr std::chrono::seconds kPatience{30};

// What the conversation needs from a running program, whatever carries its
// streams. `pump` waits at most until `deadline` for output or errors and
// returns false once standard output has ended.
class Process {
  public:
    virtual ~Process() = default;
    virtual void write(const std::string &text) = 0;
    virtual void endInput() = 0;
    virtual bool pump(Transcript &into, Clock::time_point deadline) = 0;
    virtual int finish(bool kill) = 0;
};

std::string describeStep(const std::string &text) {
    std::string shown;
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

#if !defined(_WIN32)

void setCloseOnExec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

class PosixProcess : public Process {
  public:
    PosixProcess(Channel channel, const std::vector<std::string> &argv,
                 const std::string &burst)
        : terminal_(channel == Channel::Terminal) {
        std::signal(SIGPIPE, SIG_IGN);
        int err[2];
        if (pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        int childIn = -1, childOut = -1;
        if (terminal_) {
            int master = -1, slave = -1;
            if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
                return;
            }
            // Canonical input without echo: each read gets one line, and
            // the output is exactly what the program wrote.
            termios mode{};
            tcgetattr(slave, &mode);
            mode.c_lflag |= ICANON;
            mode.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ISIG);
            mode.c_oflag &= ~OPOST;
            tcsetattr(slave, TCSANOW, &mode);
            setCloseOnExec(master);
            setCloseOnExec(slave);
            input_ = output_ = master;
            childIn = childOut = slave;
        } else {
            int in[2], out[2];
            if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
                return;
            }
            if (channel == Channel::BurstPipe) {
                // Everything is in the pipe before the program starts, so a
                // single read can take it all.
                (void)!::write(in[1], burst.data(), burst.size());
                close(in[1]);
                in[1] = -1;
            }
            input_ = in[1];
            output_ = out[0];
            childIn = in[0];
            childOut = out[1];
        }
        errors_ = err[0];

        std::vector<char *> args;
        for (const std::string &arg : argv) {
            args.push_back(const_cast<char *>(arg.c_str()));
        }
        args.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            if (terminal_) {
                setsid();
                ioctl(childIn, TIOCSCTTY, 0);
            }
            dup2(childIn, 0);
            dup2(childOut, 1);
            dup2(err[1], 2);
            execv(args[0], args.data());
            _exit(127);
        }
        close(err[1]);
        close(childIn);
        if (childOut != childIn) {
            close(childOut);
        }
    }

    ~PosixProcess() override {
        for (int fd : {input_, output_, errors_}) {
            if (fd >= 0 && (fd != input_ || input_ != output_)) {
                close(fd);
            }
        }
    }

    bool started() const { return pid_ > 0; }

    void write(const std::string &text) override {
        if (input_ >= 0) {
            (void)!::write(input_, text.data(), text.size());
        }
    }

    void endInput() override {
        if (terminal_) {
            // Ctrl-D twice: the first ends a line typed without Enter, the
            // second is then read as end of input.
            write("\x04\x04");
        } else if (input_ >= 0) {
            close(input_);
            input_ = -1;
        }
    }

    bool pump(Transcript &into, Clock::time_point deadline) override {
        while (output_ >= 0) {
            pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - Clock::now());
            if (left.count() <= 0) {
                return true;
            }
            int ready =
                poll(fds, errors_ >= 0 ? 2 : 1, static_cast<int>(left.count()));
            if (ready <= 0) {
                return true;
            }
            bool gotOutput = false;
            if (fds[0].revents != 0) {
                gotOutput = readInto(output_, into.output);
            }
            if (errors_ >= 0 && fds[1].revents != 0 &&
                !readInto(errors_, into.errors)) {
                close(errors_);
                errors_ = -1;
            }
            if (fds[0].revents != 0 && !gotOutput) {
                // End of output; a terminal reports it as an error once the
                // program has closed its side.
                if (output_ != input_) {
                    close(output_);
                }
                output_ = -1;
                break;
            }
            if (gotOutput) {
                return true;
            }
        }
        return false;
    }

    int finish(bool kill) override {
        if (kill) {
            ::kill(pid_, SIGKILL);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        // Whatever stderr still holds once the program is gone.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void drainErrors(Transcript &into) {
        while (errors_ >= 0 && readInto(errors_, into.errors)) {
        }
    }

  private:
    static bool readInto(int fd, std::string &into) {
        char buffer[4096];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        into.append(buffer, static_cast<size_t>(got));
        return true;
    }

    bool terminal_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
};

#else

// The command line a Windows program's runtime splits back into `argv`:
// each argument quoted, with backslashes doubled only where they precede a
// quote.
std::string commandLine(const std::vector<std::string> &argv) {
    std::string line;
    for (const std::string &arg : argv) {
        if (!line.empty()) {
            line += ' ';
        }
        line += '"';
        size_t backslashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, '\\');
        line += '"';
    }
    return line;
}

class WindowsProcess : public Process {
  public:
    WindowsProcess(Channel channel, const std::vector<std::string> &argv,
                   const std::string &burst) {
        HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
        // Room for any burst, so that writing it up front never blocks.
        DWORD room = static_cast<DWORD>(burst.size() + 65536);
        if (!pipe(childIn, input_, room, true) ||
            !pipe(output_, childOut, 0, false) ||
            !pipe(errors_, childErr, 0, false)) {
            return;
        }
        if (channel == Channel::BurstPipe) {
            write(burst);
            endInput();
        }

        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = childErr;
        std::string line = commandLine(argv);
        PROCESS_INFORMATION info{};
        if (CreateProcessA(argv.at(0).c_str(), &line[0], nullptr, nullptr, TRUE,
                           0, nullptr, nullptr, &startup, &info)) {
            process_ = info.hProcess;
            CloseHandle(info.hThread);
        }
        for (HANDLE h : {childIn, childOut, childErr}) {
            CloseHandle(h);
        }
    }

    ~WindowsProcess() override {
        for (HANDLE h : {input_, output_, errors_, process_}) {
            if (h != nullptr) {
                CloseHandle(h);
            }
        }
    }

    bool started() const { return process_ != nullptr; }

    void write(const std::string &text) override {
        DWORD written = 0;
        if (input_ != nullptr && !text.empty()) {
            WriteFile(input_, text.data(), static_cast<DWORD>(text.size()),
                      &written, nullptr);
        }
    }

    void endInput() override {
        if (input_ != nullptr) {
            CloseHandle(input_);
            input_ = nullptr;
        }
    }

    // Anonymous pipes cannot be waited on, so both are polled.
    bool pump(Transcript &into, Clock::time_point deadline) override {
        while (output_ != nullptr) {
            if (errors_ != nullptr && !readAvailable(errors_, into.errors)) {
                CloseHandle(errors_);
                errors_ = nullptr;
            }
            size_t before = into.output.size();
            if (!readAvailable(output_, into.output)) {
                CloseHandle(output_);
                output_ = nullptr;
                break;
            }
            if (into.output.size() > before || Clock::now() >= deadline) {
                return true;
            }
            Sleep(2);
        }
        return false;
    }

    int finish(bool kill) override {
        if (kill) {
            TerminateProcess(process_, 137);
        }
        WaitForSingleObject(process_, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return static_cast<int>(code);
    }

    void drainErrors(Transcript &into) {
        char buffer[4096];
        DWORD got = 0;
        while (errors_ != nullptr &&
               ReadFile(errors_, buffer, sizeof buffer, &got, nullptr) &&
               got > 0) {
            into.errors.append(buffer, got);
        }
    }

  private:
    // A pipe of which only the child's end is inherited: the read end when
    // the child reads from it, the write end otherwise.
    static bool pipe(HANDLE &readEnd, HANDLE &writeEnd, DWORD size,
                     bool childReads) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, size)) {
            return false;
        }
        return SetHandleInformation(childReads ? writeEnd : readEnd,
                                    HANDLE_FLAG_INHERIT, 0) != 0;
    }

    // Appends whatever the pipe holds now, without waiting; false once the
    // writer has gone and nothing is left.
    static bool readAvailable(HANDLE pipe, std::string &into) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            return false;
        }
        while (available > 0) {
            char buffer[4096];
            DWORD got = 0;
            DWORD want = available < sizeof buffer ? available : sizeof buffer;
            if (!ReadFile(pipe, buffer, want, &got, nullptr) || got == 0) {
                return false;
            }
            into.append(buffer, got);
            available -= got;
        }
        return true;
    }

    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    HANDLE errors_ = nullptr;
    HANDLE process_ = nullptr;
};

#endif

} // namespace

std::string textOf(std::string output) {
#if defined(_WIN32)
    for (size_t at = output.find("\r\n"); at != std::string::npos;
         at = output.find("\r\n", at)) {
        output.erase(at, 1);
        ++at;
    }
#endif
    return output;
}

#if defined(_WIN32)
// On Windows the console cases run on paced pipes, whose line-at-a-time
// delivery is what a console's amounts to.
bool terminalsAvailable() { return false; }
#else
bool terminalsAvailable() { return true; }
#endif

Transcript converse(Channel channel, const std::vector<std::string> &argv,
                    const std::vector<Step> &steps) {
    Transcript transcript;
    std::string burst;
    if (channel == Channel::BurstPipe) {
        for (const Step &step : steps) {
            if (step.kind == Step::Type) {
                burst += step.text;
            }
        }
    }
#if defined(_WIN32)
    WindowsProcess process(channel, argv, burst);
#else
    PosixProcess process(channel, argv, burst);
#endif
    if (!process.started()) {
        transcript.failure = "cannot start " + argv.at(0);
        return transcript;
    }

    std::string expected;
    bool open = true;
    for (const Step &step : steps) {
        if (step.kind == Step::Expect) {
            expected += step.text;
            auto deadline = Clock::now() + kPatience;
            while (open && textOf(transcript.output).size() < expected.size() &&
                   Clock::now() < deadline) {
                open = process.pump(transcript, deadline);
            }
            std::string seen = textOf(transcript.output);
            if (seen.compare(0, expected.size(), expected) != 0) {
                transcript.failure = "expected output " +
                                     describeStep(expected) + ", saw " +
                                     describeStep(seen);
                break;
            }
        } else if (channel != Channel::BurstPipe) {
            if (step.kind == Step::Type) {
                process.write(step.text);
            } else {
                process.endInput();
            }
        }
    }

    process.endInput();
    auto deadline = Clock::now() + kPatience;
    while (open && Clock::now() < deadline) {
        open = process.pump(transcript, deadline);
    }
    if (open && transcript.failure.empty()) {
        transcript.failure = "the program did not end; output so far " +
                             describeStep(transcript.output);
    }
    transcript.exitCode = process.finish(open);
    process.drainErrors(transcript);
    return transcript;
}

} // namespace plorn_test
