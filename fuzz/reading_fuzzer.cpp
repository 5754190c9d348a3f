// libFuzzer target: the library's reading operations, with the host's own
// reads and push-backs between them, on a pipe or a pseudo-terminal fed
// piece by piece, each call's results and output checked against the model
// of the contract (tests/model/reading_model.h); and the sorts and
// comparators against std::sort with the same order.
//
// The input is a script (tests/model/script.h): the channel, the calls and
// their arguments (sizes and max over the whole range of int), and the
// input cut into pieces. A writer thread sends the first piece at once and
// each next one only once the library has read everything before it (the
// pipe, or the terminal's complete lines, are empty), then ends input: on
// a pipe by closing it, on a terminal with Ctrl-D twice. So a read never
// gets two pieces at once, as when a person or a program pauses between
// writes, and the model knows each read.
//
// On the first call whose report line, value or output differs from the
// model's, the target prints the input, the pieces, the calls, and the two
// reports up to there, and aborts. Buffers and arrays are heap blocks of
// exactly what each call may write, so that AddressSanitizer reports a
// write past them.
#include <plorn.h>

#include "model/reading_model.h"
#include "model/script.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <stdio_ext.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using plorn_script::Call;
using plorn_script::Script;

int outputPipe = -1; // the read end of the pipe that is standard output
// The most items a run may ask for: their prompts fit in the output pipe.
constexpr int kMostItems = 2000;
int terminalMaster = -1, terminalSlave = -1;
// glibc sizes stdin's buffer by the device it first reads; each run sets
// the one its channel would get (1024 bytes for a terminal, 4096 a pipe).
char streamBuffer[4096];

// What the library printed since the last call, standard output flushed.
std::string takeOutput() {
    fflush(stdout);
    std::string printed;
    char chunk[4096];
    ssize_t got;
    while ((got = read(outputPipe, chunk, sizeof chunk)) > 0) {
        printed.append(chunk, static_cast<size_t>(got));
    }
    return printed;
}

std::string shown(const std::string &text) {
    std::string s;
    for (char c : text) {
        s += plorn_model::escaped(static_cast<unsigned char>(c));
    }
    return s;
}

[[noreturn]] void differs(const Script &script,
                          const std::vector<std::string> &calls, size_t at,
                          const std::vector<std::string> &model,
                          const std::vector<std::string> &library,
                          const std::string &what) {
    fprintf(stderr, "\n== the library and the model differ ==\n");
    fprintf(stderr, "channel: %s\n", script.terminal ? "terminal" : "pipe");
    fprintf(stderr, "input: \"%s\"\n", shown(script.input()).c_str());
    for (size_t i = 0; i < script.chunks.size(); ++i) {
        fprintf(stderr, "piece %zu: \"%s\"\n", i + 1,
                shown(script.chunks[i]).c_str());
    }
    for (size_t i = 0; i < calls.size(); ++i) {
        fprintf(stderr, "call %zu: %s\n", i + 1, shown(calls[i]).c_str());
    }
    for (size_t i = 0; i <= at && i < library.size(); ++i) {
        fprintf(stderr, "  %s %s\n", i == at ? "library" : "both   ",
                library[i].c_str());
        if (i == at) {
            fprintf(stderr, "  model   %s\n",
                    i < model.size() ? model[i].c_str() : "(nothing)");
        }
    }
    fprintf(stderr, "first difference: call %zu, %s\n", at + 1, what.c_str());
    abort();
}

// The writer: sends the pieces one at a time, each once everything before
// it has been read, then ends input.
class Writer {
  public:
    Writer(const Script &script, int fd, std::function<bool()> drained)
        : script_(script), fd_(fd), drained_(std::move(drained)) {
        send(0);
        if (script.chunks.size() <= 1 && !script.terminal) {
            finish();
        } else {
            thread_ = std::thread([this] { run(); });
        }
    }
    ~Writer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (!script_.terminal && fd_ >= 0) {
            close(fd_);
        }
    }

  private:
    void send(size_t i) {
        if (i >= script_.chunks.size()) {
            return;
        }
        const std::string &text = script_.chunks[i];
        size_t done = 0;
        while (done < text.size()) {
            ssize_t put = write(fd_, text.data() + done, text.size() - done);
            if (put <= 0) {
                if (put < 0 && errno == EINTR) {
                    continue;
                }
                return;
            }
            done += static_cast<size_t>(put);
        }
    }
    bool waitDrained() {
        while (!stop_) {
            if (drained_()) {
                return true;
            }
            std::this_thread::yield();
        }
        return false;
    }
    void finish() {
        if (script_.terminal) {
            (void)!write(fd_, "\x04\x04", 2);
        } else {
            close(fd_);
            fd_ = -1;
        }
    }
    void run() {
        for (size_t i = 1; i < script_.chunks.size(); ++i) {
            if (!waitDrained()) {
                return;
            }
            send(i);
        }
        if (waitDrained()) {
            finish();
        }
        // A terminal's end of input holds for one read: a read after a
        // push-back cleared the stream's end of input meets another one.
        for (int i = 0; script_.terminal && i < 2000 && !stop_; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            (void)!write(fd_, "\x04", 1);
        }
    }

    const Script &script_;
    int fd_;
    std::function<bool()> drained_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

int pending(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

// Standard input made fresh: the stream emptied, its end-of-input flag
// cleared, and its buffer the size this channel gets.
void resetStream(bool terminal) {
    flockfile(stdin);
    __fpurge(stdin);
    clearerr_unlocked(stdin);
    funlockfile(stdin);
    setvbuf(stdin, streamBuffer, _IOFBF, terminal ? 1024 : 4096);
}

std::string signOf(int v) { return std::to_string((v > 0) - (v < 0)); }

// The sorts and comparators against std::sort and strcmp.
void checkSortOrCompare(const Call &c, const Script &script,
                        const std::vector<std::string> &calls, size_t index,
                        std::vector<std::string> &model,
                        std::vector<std::string> &library) {
    std::string expected, got, name, printed;
    if (c.op == plorn_script::SortInts) {
        name = c.descending ? "sortIntArrayDec" : "sortIntArrayInc";
        std::vector<int> want = c.ints;
        if (c.descending) {
            std::sort(want.begin(), want.end(), std::greater<int>());
        } else {
            std::sort(want.begin(), want.end());
        }
        int *values =
            static_cast<int *>(malloc(sizeof(int) * (want.size() + 1)));
        std::copy(c.ints.begin(), c.ints.end(), values);
        (c.descending ? sortIntArrayDec : sortIntArrayInc)(
            values, static_cast<int>(c.ints.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            expected += " " + std::to_string(want[i]);
            got += " " + std::to_string(values[i]);
        }
        free(values);
        printed = takeOutput();
        if (!printed.empty()) {
            got += " printed \"" + shown(printed) + "\"";
        }
    } else if (c.op == plorn_script::SortStrings) {
        name = c.descending ? "sortStringArrayDec" : "sortStringArrayInc";
        std::vector<std::string> want;
        for (const std::string &row : c.rows) {
            want.push_back(row.c_str());
        }
        auto less = [](const std::string &a, const std::string &b) {
            return strcmp(a.c_str(), b.c_str()) < 0;
        };
        std::sort(want.begin(), want.end(), less);
        if (c.descending) {
            std::reverse(want.begin(), want.end());
        }
        size_t w = static_cast<size_t>(c.width);
        char *table = static_cast<char *>(malloc(w * c.rows.size() + 1));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            memcpy(table + i * w, c.rows[i].data(), w);
        }
        (c.descending ? sortStringArrayDec : sortStringArrayInc)(
            table, static_cast<int>(c.rows.size()), c.width);
        for (size_t i = 0; i < want.size(); ++i) {
            expected += " " + plorn_model::quoted(want[i]);
            got += " " + plorn_model::quoted(table + i * w);
        }
        free(table);
        expected += c.descending ? " decremental_sort completed \\n"
                                 : " incremental_sort completed\\n";
        got += " " + shown(takeOutput());
    } else {
        static const char *const names[] = {"compIntInc", "compIntDec",
                                            "compare4inc", "compare4dec"};
        name = names[c.parameter];
        int want = 0, r = 0;
        if (c.parameter < 2) {
            int a = c.ints[0], b = c.ints[1];
            want = (a > b) - (a < b);
            r = (c.parameter == 0 ? compIntInc : compIntDec)(&a, &b);
        } else {
            int s = strcmp(c.rows[0].c_str(), c.rows[1].c_str());
            want = (s > 0) - (s < 0);
            r = (c.parameter == 2 ? compare4inc : compare4dec)(
                c.rows[0].c_str(), c.rows[1].c_str());
        }
        if (c.parameter % 2 == 1) {
            want = -want;
        }
        expected = " " + std::to_string(want);
        got = " " + signOf(r);
        printed = takeOutput();
        if (!printed.empty()) {
            got += " printed \"" + shown(printed) + "\"";
        }
    }
    model.push_back("@ " + name + " ->" + expected);
    library.push_back("@ " + name + " ->" + got);
    if (model.back() != library.back()) {
        differs(script, calls, index, model, library, "the order");
    }
}

// One reading call or host read, as the test host reports it.
std::string runCall(const Call &c, int parameter, int items) {
    const char *prompt = plorn_script::promptOf(c.prompt);
    std::string line;
    switch (c.op) {
    case plorn_script::GetInt:
        return "@ getInt -> " + std::to_string(getInt(prompt));
    case plorn_script::GetFloat:
        return "@ getFloat -> " + plorn_model::floatText(getFloat(prompt));
    case plorn_script::GetChar:
        return "@ getChar -> " + plorn_model::quotedChar(getChar(prompt));
    case plorn_script::GetStringV1: {
        char *word = static_cast<char *>(malloc(PLORN_WORD_CAPACITY));
        memcpy(word, "old", 4);
        getStringV1(prompt, word);
        size_t length = strnlen(word, PLORN_WORD_CAPACITY);
        line = "@ getStringV1 -> " +
               plorn_model::quoted(std::string(word, length));
        if (length == PLORN_WORD_CAPACITY) {
            line += " unterminated";
        }
        free(word);
        return line;
    }
    case plorn_script::GetStringV2: {
        // A line is never longer than the input and what the host pushed
        // back: a larger size gets a block of that length and one more
        // byte (`items`).
        size_t room = parameter < 1 ? 0 : static_cast<size_t>(parameter);
        room = std::min(room, static_cast<size_t>(items));
        char *buffer = static_cast<char *>(malloc(room ? room : 1));
        getStringV2(prompt, room ? buffer : nullptr, parameter);
        line = "@ getStringV2 ->";
        if (parameter < 1) {
            line += " untouched";
        } else {
            size_t length = strnlen(buffer, room);
            line += " " + plorn_model::quoted(std::string(buffer, length));
            if (length == room) {
                line += " unterminated";
            }
        }
        free(buffer);
        return line;
    }
    case plorn_script::GetArrayOfInts: {
        // Room for the items the model says are asked for: a write past
        // them is past what the contract lets it write.
        size_t room = static_cast<size_t>(std::max(items, 0));
        int *values = static_cast<int *>(malloc(sizeof(int) * (room + 1)));
        for (size_t i = 0; i < room; ++i) {
            values[i] = -99;
        }
        int count = getArrayOfInts(room ? values : nullptr, parameter);
        int shownItems = std::max(0, std::min(parameter, 16));
        line = "@ getArrayOfInts -> " + std::to_string(count) + " [";
        for (int i = 0; i < shownItems; ++i) {
            int v = static_cast<size_t>(i) < room ? values[i] : -99;
            line += (i ? " " : "") + std::to_string(v);
        }
        free(values);
        return line + "]";
    }
    case plorn_script::GetExpressionV1: {
        char op = '?';
        int f[4] = {-99, -99, -99, -99};
        int status = getExpressionV1(&op, &f[0], &f[1], &f[2], &f[3]);
        line = "@ getExpressionV1 -> " + std::to_string(status) + " " +
               plorn_model::quotedChar(op);
        for (int v : f) {
            line += " " + std::to_string(v);
        }
        return line;
    }
    case plorn_script::GetExpressionV2: {
        Expression x = getExpressionV2();
        line = "@ getExpressionV2 -> " + plorn_model::quotedChar(x.op);
        for (int v : {x.num1, x.den1, x.num2, x.den2}) {
            line += " " + std::to_string(v);
        }
        return line;
    }
    case plorn_script::HostChar:
        return "@ hostChar -> " + std::to_string(getchar());
    case plorn_script::HostUngetc:
        return "@ hostUngetc -> " +
               std::to_string(ungetc(c.parameter & 0xff, stdin));
    default:
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK) != 0) {
        abort();
    }
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) & ~O_NONBLOCK);
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    fflush(stdout);
    dup2(fds[1], 1);
    close(fds[1]);
    outputPipe = fds[0];
    // A terminal as a person's: canonical, one line per read; no echo, no
    // signals, no extensions, no flow control, a CR left as it is typed.
    if (openpty(&terminalMaster, &terminalSlave, nullptr, nullptr, nullptr) !=
        0) {
        abort();
    }
    termios mode{};
    tcgetattr(terminalSlave, &mode);
    mode.c_lflag = ICANON;
    mode.c_iflag = 0;
    mode.c_oflag = 0;
    mode.c_cc[VEOF] = 4;
    mode.c_cc[VEOL] = mode.c_cc[VEOL2] = 0;
    mode.c_cc[VERASE] = mode.c_cc[VKILL] = 0;
    tcsetattr(terminalSlave, TCSANOW, &mode);
    return 0;
}

namespace {

// libFuzzer's timer (SIGALRM, each second) would break a read the library
// waits in (EINTR, which the C runtime reports as end of input); the reads
// are restarted instead. Its handler is installed after the initializer, so
// this runs with the first input.
void restartReadsAfterTheTimer() {
    static bool done = false;
    struct sigaction action {};
    if (!done && sigaction(SIGALRM, nullptr, &action) == 0) {
        action.sa_flags |= SA_RESTART;
        sigaction(SIGALRM, &action, nullptr);
    }
    done = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    restartReadsAfterTheTimer();
    const Script script = plorn_script::decode(data, size);
    std::vector<std::string> calls;
    for (const Call &c : script.calls) {
        calls.push_back(plorn_script::hostCall(c));
    }
    // The model's run, the sorts and comparators left out.
    const std::vector<plorn_model::Write> writes =
        plorn_script::writesOf(script);
    std::vector<std::string> readingCalls;
    for (const std::string &call : calls) {
        if (!call.empty()) {
            readingCalls.push_back(call);
        }
    }
    const plorn_model::Outcome expected =
        plorn_model::runCalls(plorn_model::Runtime::Glibc,
                              script.terminal ? plorn_model::Channel::Terminal
                                              : plorn_model::Channel::Pipe,
                              writes, readingCalls);
    if (expected.tooLong) {
        return -1; // more prompts than a run should print
    }
    for (const std::string &line : expected.report) {
        if (line.rfind("@ getArrayOfInts -> ", 0) == 0 &&
            std::atoi(line.c_str() + 20) > kMostItems) {
            return -1;
        }
    }

    // Standard input on this run's channel.
    int writeEnd = -1;
    std::function<bool()> drained;
    if (script.terminal) {
        tcflush(terminalSlave, TCIOFLUSH);
        dup2(terminalSlave, 0);
        writeEnd = terminalMaster;
        drained = [] { return pending(0) == 0; };
    } else {
        int fds[2];
        if (pipe(fds) != 0) {
            abort();
        }
        dup2(fds[0], 0);
        close(fds[0]);
        writeEnd = fds[1];
        drained = [writeEnd] { return pending(writeEnd) == 0; };
    }
    resetStream(script.terminal);
    (void)takeOutput();

    std::vector<std::string> model, library;
    {
        Writer writer(script, writeEnd, drained);
        size_t reading = 0;
        for (size_t i = 0; i < script.calls.size(); ++i) {
            const Call &c = script.calls[i];
            if (calls[i].empty()) {
                checkSortOrCompare(c, script, calls, i, model, library);
                continue;
            }
            const std::string &want = expected.report[reading];
            int items = 0;
            if (c.op == plorn_script::GetArrayOfInts) {
                items = std::atoi(want.c_str() + want.find("-> ") + 3);
                items = std::min(items, c.parameter);
            } else if (c.op == plorn_script::GetStringV2) {
                // What it reads comes from the input or was pushed back.
                size_t pushes = static_cast<size_t>(
                    std::count_if(script.calls.begin(), script.calls.end(),
                                  [](const Call &k) {
                                      return k.op == plorn_script::HostUngetc;
                                  }));
                items = static_cast<int>(std::min<size_t>(
                    script.input().size() + pushes + 1,
                    c.parameter < 1 ? 0 : static_cast<size_t>(c.parameter)));
            }
            library.push_back(runCall(c, c.parameter, items));
            model.push_back(want);
            if (library.back() != want) {
                differs(script, calls, i, model, library, "the result");
            }
            size_t from = reading == 0 ? 0 : expected.outputAfter[reading - 1];
            std::string printed = takeOutput();
            std::string meant = expected.output.substr(
                from, expected.outputAfter[reading] - from);
            if (printed != meant) {
                library.back() += "  printed \"" + shown(printed) + "\"";
                model.back() += "  printed \"" + shown(meant) + "\"";
                differs(script, calls, i, model, library, "the output");
            }
            ++reading;
        }
    }
    return 0;
}
