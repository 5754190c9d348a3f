// The POSIX driver: programs on pseudo-terminals and pipes, and the screen
// of a terminal drawn by a renderer in a process of its own.
#include "console_driver.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace plorn_test {
namespace {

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

std::vector<char *> argumentsOf(const std::vector<std::string> &argv) {
    std::vector<char *> args;
    for (const std::string &arg : argv) {
        args.push_back(const_cast<char *>(arg.c_str()));
    }
    args.push_back(nullptr);
    return args;
}

// Reads what `fd` holds; false at its end, or, when `wait` is false, when
// nothing is there now.
bool readInto(int fd, std::string &into, bool wait = true) {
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

// The descriptors a channel gives the program (dup2'ed onto 0, 1 and 2)
// and the ends kept here. A descriptor may stand in several places.
struct Ends {
    int childIn = -1, childOut = -1, childErr = -1;
    int controlling = -1; // the terminal the program makes its own
    int input = -1;       // where its input is written
    int output = -1;      // where its standard output is read
    int errors = -1;      // where its standard error is read
    int screen = -1;      // a console's terminal when stdout is elsewhere
};

// A pipe whose two ends are closed on exec.
bool openPipe(int &readEnd, int &writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

// A pseudo-terminal whose line discipline `setMode` sets, before the
// program starts; both ends are closed on exec.
bool openTerminal(int &master, int &slave, void (*setMode)(termios &),
                  const winsize *size = nullptr) {
    if (openpty(&master, &slave, nullptr, nullptr, size) != 0) {
        return false;
    }
    termios mode{};
    tcgetattr(slave, &mode);
    setMode(mode);
    tcsetattr(slave, TCSANOW, &mode);
    setCloseOnExec(master);
    setCloseOnExec(slave);
    return true;
}

// Channel::Terminal: canonical input without echo, so that each read gets
// one line and the output is exactly what the program wrote.
bool openTerminalChannel(Ends &ends) {
    int master = -1, slave = -1;
    auto mode = [](termios &m) {
        m.c_lflag |= ICANON;
        m.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ISIG);
        m.c_oflag &= ~OPOST;
    };
    if (!openTerminal(master, slave, mode)) {
        return false;
    }
    ends.input = ends.output = master;
    ends.childIn = ends.childOut = ends.controlling = slave;
    return true;
}

// Channel::PacedPipe and Channel::BurstPipe: standard input and output are
// pipes. A burst is in the pipe before the program starts, so that a single
// read can take it all, and the pipe is closed behind it.
bool openPipeChannel(Ends &ends, bool isBurst, const std::string &burst) {
    if (!openPipe(ends.childIn, ends.input) ||
        !openPipe(ends.output, ends.childOut)) {
        return false;
    }
    if (isBurst) {
        (void)!::write(ends.input, burst.data(), burst.size());
        close(ends.input);
        ends.input = -1;
    }
    return true;
}

// Channel::PacedPipeToTerminal: input a pipe, standard output and standard
// error one terminal (no echo, output untouched).
bool openPipeToTerminalChannel(Ends &ends) {
    if (!openPipe(ends.childIn, ends.input)) {
        return false;
    }
    int master = -1, slave = -1;
    auto mode = [](termios &m) {
        m.c_lflag &= ~(ECHO | ISIG);
        m.c_oflag &= ~OPOST;
    };
    if (!openTerminal(master, slave, mode)) {
        return false;
    }
    close(ends.childErr);
    ends.output = master;
    ends.childOut = ends.childErr = ends.controlling = slave;
    return true;
}

// Channel::Console and Channel::ConsoleScreen: the terminal a console
// channel types on, 80x24 and raw before Wine starts: Wine sets it raw only
// at the program's first console read, and keys typed before that would
// meet the line discipline (and Ctrl-Z, with ISIG, would become a signal).
// `onScreen` puts standard output on it too; otherwise standard output is a
// pipe, and what Wine draws on the terminal is read and set aside.
bool openConsoleChannel(Ends &ends, bool onScreen) {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    auto mode = [](termios &m) {
        m.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN | ISIG);
        m.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | BRKINT | INPCK | ISTRIP);
        m.c_oflag &= ~OPOST;
        m.c_cc[VMIN] = 1;
        m.c_cc[VTIME] = 0;
    };
    if (!openTerminal(master, slave, mode, &size)) {
        return false;
    }
    ends.input = master;
    ends.childIn = ends.controlling = slave;
    if (onScreen) {
        ends.output = master;
        ends.childOut = slave;
        return true;
    }
    ends.screen = master;
    return openPipe(ends.output, ends.childOut);
}

class PosixProcess : public Process {
  public:
    // Takes over `ours`: the ends kept here.
    PosixProcess(Channel channel, const Ends &ours, pid_t pid)
        : terminal_(channel == Channel::Terminal),
          console_(channel == Channel::Console ||
                   channel == Channel::ConsoleScreen),
          pid_(pid), input_(ours.input), output_(ours.output),
          errors_(ours.errors), screen_(ours.screen) {}

    ~PosixProcess() override { closeEach({input_, output_, errors_, screen_}); }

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

    void drainErrors(Transcript &into) override {
        while (errors_ >= 0 && readInto(errors_, into.errors, false)) {
        }
    }

  private:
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
    pid_t pid_;
    int input_;
    int output_;
    int errors_;
    int screen_;
    bool ended_ = false;
    int status_ = 0;
    std::string consoleEcho_; // what Wine drew there, unused
};

// A terminal emulator in a process of its own, fed the bytes a program
// wrote to its terminal, answering with the screen's text. It speaks a small
// protocol on its standard streams: "<length>\n<bytes>" in, the screen's
// text and a NUL out (tests/screen.py).
class RenderedScreen : public Screen {
  public:
    explicit RenderedScreen(const std::vector<std::string> &argv) {
        if (argv.empty()) {
            failure_ = " (no screen renderer)";
            return;
        }
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<char *> args = argumentsOf(argv);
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

    ~RenderedScreen() override {
        closeEach({input_, output_});
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    const std::string &show(const std::string &bytes) override {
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

    const std::string &failure() const override { return failure_; }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    size_t fed_ = 0;
    bool rendered_ = false;
    std::string screen_;
    std::string failure_;
};

} // namespace

bool terminalsAvailable() { return true; }

std::unique_ptr<Process> startProgram(Channel channel,
                                      const std::vector<std::string> &argv,
                                      const std::string &burst,
                                      std::string &whyNot) {
    std::signal(SIGPIPE, SIG_IGN);
    Ends ends;
    bool opened = openPipe(ends.errors, ends.childErr);
    if (opened) {
        switch (channel) {
        case Channel::Terminal:
            opened = openTerminalChannel(ends);
            break;
        case Channel::PacedPipe:
        case Channel::BurstPipe:
            opened =
                openPipeChannel(ends, channel == Channel::BurstPipe, burst);
            break;
        case Channel::PacedPipeToTerminal:
            opened = openPipeToTerminalChannel(ends);
            break;
        case Channel::Console:
        case Channel::ConsoleScreen:
            opened =
                openConsoleChannel(ends, channel == Channel::ConsoleScreen);
            break;
        }
    }
    pid_t pid = -1;
    int startErrno = errno;
    if (opened) {
        std::vector<char *> args = argumentsOf(argv);
        const bool console =
            channel == Channel::Console || channel == Channel::ConsoleScreen;
        pid = fork();
        startErrno = errno;
        if (pid == 0) {
            if (ends.controlling >= 0) {
                setsid();
                ioctl(ends.controlling, TIOCSCTTY, 0);
            }
            if (console) {
                // Under LANG=C Wine drops the high bit of typed bytes.
                setenv("LANG", "C.UTF-8", 1);
            }
            dup2(ends.childIn, 0);
            dup2(ends.childOut, 1);
            dup2(ends.childErr, 2);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    closeEach({ends.childIn, ends.childOut, ends.childErr});
    if (pid <= 0) {
        closeEach({ends.input, ends.output, ends.errors, ends.screen});
        whyNot = "cannot start " + argv.at(0) + " (" +
                 std::strerror(startErrno) + ")";
        return nullptr;
    }
    return std::unique_ptr<Process>(new PosixProcess(channel, ends, pid));
}

std::unique_ptr<Screen> openScreen(const std::vector<std::string> &renderer) {
    return std::unique_ptr<Screen>(new RenderedScreen(renderer));
}

} // namespace plorn_test
