#include "console_session.h"

#include <algorithm>
#include <cerrno>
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

#if !defined(_WIN32)

void setCloseOnExec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

// Closes each descriptor once, however often it is named.
void closeEach(std::initializer_list<int> fds) {
    std::vector<int> done;
    for (int fd : fds) {
        if (fd >= 0 && std::find(done.begin(), done.end(), fd) == done.end()) {
            close(fd);
            done.push_back(fd);
        }
    }
}

class PosixProcess : public Process {
  public:
    PosixProcess(Channel channel, const std::vector<std::string> &argv,
                 const std::string &burst)
        : terminal_(channel == Channel::Terminal),
          console_(channel == Channel::Console ||
                   channel == Channel::ConsoleScreen) {
        std::signal(SIGPIPE, SIG_IGN);
        int err[2];
        if (pipe2(err, O_CLOEXEC) != 0) {
            startErrno_ = errno;
            return;
        }
        errors_ = err[0];
        int childIn = -1, childOut = -1, childErr = err[1];
        int controlling = -1; // the terminal the child makes its own
        // When the program cannot be started, the child's ends are closed
        // here and ours by the destructor.
        auto abandon = [&] {
            startErrno_ = errno;
            closeEach({childIn, childOut, childErr});
        };
        if (console_) {
            if (!openConsoleTerminal(channel == Channel::ConsoleScreen, childIn,
                                     childOut)) {
                abandon();
                return;
            }
            controlling = childIn;
        } else if (channel == Channel::PacedPipeToTerminal) {
            int in[2], master = -1, slave = -1;
            if (pipe2(in, O_CLOEXEC) != 0) {
                abandon();
                return;
            }
            input_ = in[1];
            childIn = in[0];
            if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
                abandon();
                return;
            }
            termios mode{};
            tcgetattr(slave, &mode);
            mode.c_lflag &= ~(ECHO | ISIG);
            mode.c_oflag &= ~OPOST;
            tcsetattr(slave, TCSANOW, &mode);
            setCloseOnExec(master);
            setCloseOnExec(slave);
            output_ = master;
            childOut = childErr = controlling = slave;
        } else if (terminal_) {
            int master = -1, slave = -1;
            if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
                abandon();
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
            childIn = childOut = controlling = slave;
        } else {
            int in[2], out[2];
            if (pipe2(in, O_CLOEXEC) != 0) {
                abandon();
                return;
            }
            if (pipe2(out, O_CLOEXEC) != 0) {
                closeEach({in[0], in[1]});
                abandon();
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

        std::vector<char *> args;
        for (const std::string &arg : argv) {
            args.push_back(const_cast<char *>(arg.c_str()));
        }
        args.push_back(nullptr);
        pid_ = fork();
        startErrno_ = pid_ < 0 ? errno : 0;
        if (pid_ == 0) {
            if (controlling >= 0) {
                setsid();
                ioctl(controlling, TIOCSCTTY, 0);
            }
            if (console_) {
                // Under LANG=C Wine drops the high bit of typed bytes.
                setenv("LANG", "C.UTF-8", 1);
            }
            dup2(childIn, 0);
            dup2(childOut, 1);
            dup2(childErr, 2);
            execv(args[0], args.data());
            _exit(127);
        }
        closeEach({err[1], childIn, childOut, childErr});
    }

    ~PosixProcess() override { closeEach({input_, output_, errors_, screen_}); }

    bool started() const { return pid_ > 0; }

    // Why the program could not be started.
    std::string startError() const {
        return startErrno_ != 0
                   ? std::string(" (") + std::strerror(startErrno_) + ")"
                   : std::string();
    }

    void write(const std::string &text) override {
        std::string typed = text;
        if (console_) {
            // The Enter key of a console sends CR.
            for (char &c : typed) {
                c = c == '\n' ? '\r' : c;
            }
        }
        if (input_ >= 0) {
            (void)!::write(input_, typed.data(), typed.size());
        }
    }

    void endInput() override {
        if (console_) {
            // Ctrl-Z Enter; the line it ends is read up to the Ctrl-Z.
            write("\x1a\n");
        } else if (terminal_) {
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
            pollfd fds[3] = {{output_, POLLIN, 0},
                             {errors_, POLLIN, 0},
                             {screen_, POLLIN, 0}};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - Clock::now());
            if (left.count() <= 0) {
                return true;
            }
            // A process of Wine's console may hold the terminal or standard
            // error open for a while after the program ended, so its end is
            // checked for whenever nothing comes.
            int slice = left.count() < 50 ? static_cast<int>(left.count()) : 50;
            int ready = poll(fds, 3, slice);
            if (ready < 0) {
                return true;
            }
            if (ready == 0) {
                if (exited()) {
                    while (readInto(output_, into.output, false)) {
                    }
                    closeOutput();
                    break;
                }
                continue;
            }
            if (fds[2].revents != 0 && !readInto(screen_, consoleEcho_)) {
                screen_ = -1; // input_ holds the same terminal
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
                closeOutput();
                break;
            }
            if (gotOutput) {
                return true;
            }
        }
        return false;
    }

    int finish(bool kill) override {
        if (!exited()) {
            if (kill) {
                ::kill(pid_, SIGKILL);
            }
            waitpid(pid_, &status_, 0);
            ended_ = true;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_)
                                  : 128 + WTERMSIG(status_);
    }

    // Whatever stderr holds once the program is gone, without waiting for
    // another process that may still hold it open.
    void drainErrors(Transcript &into) {
        while (errors_ >= 0 && readInto(errors_, into.errors, false)) {
        }
    }

  private:
    // Reads what `fd` holds; false at its end, or, when `wait` is false,
    // when nothing is there now.
    static bool readInto(int fd, std::string &into, bool wait = true) {
        if (fd < 0) {
            return false;
        }
        pollfd ready = {fd, POLLIN, 0};
        if (!wait && poll(&ready, 1, 0) <= 0) {
            return false;
        }
        char buffer[4096];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        into.append(buffer, static_cast<size_t>(got));
        return true;
    }

    // The terminal a console channel types on, 80x24 and raw before Wine
    // starts: Wine sets it raw only at the program's first console read, and
    // keys typed before that would meet the line discipline (and Ctrl-Z,
    // with ISIG, would become a signal). `onScreen` puts standard output on
    // it too; otherwise what Wine draws there is read and set aside.
    bool openConsoleTerminal(bool onScreen, int &childIn, int &childOut) {
        int master = -1, slave = -1;
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
            return false;
        }
        termios mode{};
        tcgetattr(slave, &mode);
        mode.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN | ISIG);
        mode.c_iflag &=
            ~(ICRNL | INLCR | IGNCR | IXON | BRKINT | INPCK | ISTRIP);
        mode.c_oflag &= ~OPOST;
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        tcsetattr(slave, TCSANOW, &mode);
        setCloseOnExec(master);
        setCloseOnExec(slave);
        input_ = master;
        childIn = slave;
        if (onScreen) {
            output_ = master;
            childOut = slave;
            return true;
        }
        screen_ = master;
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            return false;
        }
        output_ = out[0];
        childOut = out[1];
        return true;
    }

    bool exited() {
        if (!ended_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) {
            ended_ = true;
        }
        return ended_;
    }

    void closeOutput() {
        if (output_ != input_ && output_ != screen_) {
            close(output_);
        }
        output_ = -1;
    }

    bool terminal_;
    bool console_;
    pid_t pid_ = -1;
    int startErrno_ = 0;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    int screen_ = -1; // a console's terminal when stdout is elsewhere
    bool ended_ = false;
    int status_ = 0;
    std::string consoleEcho_; // what Wine drew there, unused
};

// A terminal emulator in a process of its own, fed the bytes a program
// wrote to its terminal, answering with the screen's text. It speaks a small
// protocol on its standard streams: "<length>\n<bytes>" in, the screen's
// text and a NUL out (tests/screen.py).
class ScreenRenderer {
  public:
    explicit ScreenRenderer(const std::vector<std::string> &argv) {
        if (argv.empty()) {
            failure_ = " (no screen renderer)";
            return;
        }
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<char *> args;
        for (const std::string &arg : argv) {
            args.push_back(const_cast<char *>(arg.c_str()));
        }
        args.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execv(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }

    ~ScreenRenderer() {
        closeEach({input_, output_});
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The screen after all of `bytes`, of which earlier calls have fed the
    // start; empty once the renderer has failed.
    const std::string &show(const std::string &bytes) {
        if (bytes.size() == fed_ && rendered_) {
            return screen_;
        }
        std::string message =
            std::to_string(bytes.size() - fed_) + "\n" + bytes.substr(fed_);
        fed_ = bytes.size();
        rendered_ = true;
        screen_.clear();
        if (input_ < 0 || ::write(input_, message.data(), message.size()) !=
                              static_cast<ssize_t>(message.size())) {
            failure_ = " (the screen renderer is not running)";
            return screen_;
        }
        auto deadline = Clock::now() + kPatience;
        std::string answer;
        while (answer.empty() || answer.back() != '\0') {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - Clock::now());
            pollfd ready = {output_, POLLIN, 0};
            char buffer[4096];
            ssize_t got = 0;
            if (left.count() <= 0 ||
                poll(&ready, 1, static_cast<int>(left.count())) <= 0 ||
                (got = read(output_, buffer, sizeof buffer)) <= 0) {
                failure_ = " (the screen renderer did not answer)";
                closeEach({input_});
                input_ = -1;
                return screen_;
            }
            answer.append(buffer, static_cast<size_t>(got));
        }
        answer.pop_back();
        screen_ = answer;
        return screen_;
    }

    const std::string &failure() const { return failure_; }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    size_t fed_ = 0;
    bool rendered_ = false;
    std::string screen_;
    std::string failure_;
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
            startError_ = GetLastError();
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
        } else {
            startError_ = GetLastError();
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

    // Why the program could not be started.
    std::string startError() const {
        return " (error " + std::to_string(startError_) + ")";
    }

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
    DWORD startError_ = 0;
};

#endif

} // namespace

std::string literalOf(const std::string &text) {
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

std::string textOf(std::string output) {
#if defined(_WIN32) || defined(PLORN_WINDOWS_PROGRAMS)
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
                    const std::vector<Step> &steps,
                    const std::vector<std::string> &screenRenderer) {
    Transcript transcript;
#if !defined(_WIN32)
    std::unique_ptr<ScreenRenderer> renderer;
    if (channel == Channel::ConsoleScreen) {
        renderer.reset(new ScreenRenderer(screenRenderer));
    }
#endif
    std::string burst;
    if (channel == Channel::BurstPipe) {
        for (const Step &step : steps) {
            if (step.kind == Step::Type) {
                burst += step.text;
            }
        }
    }
#if defined(_WIN32)
    (void)screenRenderer;
    if (channel != Channel::PacedPipe && channel != Channel::BurstPipe) {
        transcript.failure = "only pipes are driven from Windows";
        return transcript;
    }
    WindowsProcess process(channel, argv, burst);
#else
    PosixProcess process(channel, argv, burst);
#endif
    if (!process.started()) {
        transcript.failure =
            "cannot start " + argv.at(0) + process.startError();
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
                transcript.failure = "expected output " + literalOf(expected) +
                                     ", saw " + literalOf(seen);
                break;
            }
        } else if (step.kind == Step::Screen) {
#if !defined(_WIN32)
            auto deadline = Clock::now() + kPatience;
            while (renderer->show(transcript.output) != step.text && open &&
                   Clock::now() < deadline) {
                open = process.pump(transcript, deadline);
            }
            if (renderer->show(transcript.output) != step.text) {
                transcript.failure =
                    "expected the screen " + literalOf(step.text) + ", saw " +
                    literalOf(renderer->show(transcript.output)) +
                    renderer->failure();
                break;
            }
#else
            transcript.failure = "no screen to look at on this platform";
            break;
#endif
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
                             literalOf(transcript.output);
    }
    transcript.exitCode = process.finish(open);
    process.drainErrors(transcript);
#if !defined(_WIN32)
    if (renderer) {
        transcript.screen = renderer->show(transcript.output);
    }
#endif
    return transcript;
}

} // namespace plorn_test
