// The Windows driver: programs on anonymous pipes. Windows has no
// pseudo-terminal to give a program; on Windows the console cases run on
// paced pipes, whose line-at-a-time delivery is what a console's amounts to.
#include "console_driver.h"

#include <windows.h>

namespace plorn_test {
namespace {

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

// A pipe of which only the child's end is inherited: the read end when the
// child reads from it, the write end otherwise.
bool openPipe(HANDLE &readEnd, HANDLE &writeEnd, DWORD size, bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, size)) {
        return false;
    }
    return SetHandleInformation(childReads ? writeEnd : readEnd,
                                HANDLE_FLAG_INHERIT, 0) != 0;
}

// Appends whatever the pipe holds now, without waiting; false once the
// writer has gone and nothing is left.
bool readAvailable(HANDLE pipe, std::string &into) {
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

void closeEach(std::initializer_list<HANDLE> handles) {
    for (HANDLE h : handles) {
        if (h != nullptr) {
            CloseHandle(h);
        }
    }
}

class WindowsProcess : public Process {
  public:
    WindowsProcess(HANDLE input, HANDLE output, HANDLE errors, HANDLE process)
        : input_(input), output_(output), errors_(errors), process_(process) {}

    ~WindowsProcess() override {
        closeEach({input_, output_, errors_, process_});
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

    void drainErrors(Transcript &into) override {
        char buffer[4096];
        DWORD got = 0;
        while (errors_ != nullptr &&
               ReadFile(errors_, buffer, sizeof buffer, &got, nullptr) &&
               got > 0) {
            into.errors.append(buffer, got);
        }
    }

  private:
    HANDLE input_;
    HANDLE output_;
    HANDLE errors_;
    HANDLE process_;
};

} // namespace

bool terminalsAvailable() { return false; }

std::unique_ptr<Process> startProgram(Channel channel,
                                      const std::vector<std::string> &argv,
                                      const std::string &burst,
                                      std::string &whyNot) {
    if (channel != Channel::PacedPipe && channel != Channel::BurstPipe) {
        whyNot = "only pipes are driven from Windows";
        return nullptr;
    }
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    HANDLE input = nullptr, output = nullptr, errors = nullptr;
    // Room for any burst, so that writing it up front never blocks.
    DWORD room = static_cast<DWORD>(burst.size() + 65536);
    HANDLE process = nullptr;
    DWORD error = 0;
    if (openPipe(childIn, input, room, true) &&
        openPipe(output, childOut, 0, false) &&
        openPipe(errors, childErr, 0, false)) {
        if (channel == Channel::BurstPipe) {
            DWORD written = 0;
            if (!burst.empty()) {
                WriteFile(input, burst.data(), static_cast<DWORD>(burst.size()),
                          &written, nullptr);
            }
            CloseHandle(input);
            input = nullptr;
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
            process = info.hProcess;
            CloseHandle(info.hThread);
        } else {
            error = GetLastError();
        }
    } else {
        error = GetLastError();
    }
    closeEach({childIn, childOut, childErr});
    if (process == nullptr) {
        closeEach({input, output, errors});
        whyNot = "cannot start " + argv.at(0) + " (error " +
                 std::to_string(error) + ")";
        return nullptr;
    }
    return std::unique_ptr<Process>(
        new WindowsProcess(input, output, errors, process));
}

std::unique_ptr<Screen> openScreen(const std::vector<std::string> &) {
    return nullptr;
}

} // namespace plorn_test
