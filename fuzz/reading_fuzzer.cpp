// libFuzzer target: the library's reading operations, with the host's own
// reads and push-backs between them, on a pipe fed piece by piece as a
// pipe or as a terminal delivers it, each call's results and output
// checked against the model of the contract (tests/model/reading_model.h);
// and the sorts and comparators against std::sort with the same order.
//
// The input is a script (tests/model/script.h): the channel, the calls and
// their arguments (sizes and max over the whole range of int), and the
// input cut into pieces. The first unit (a piece; on a terminal channel, a
// line) is sent at once and each next one only once the library has read
// everything before it, then input ends. So a read never gets two pieces
// (or, for a terminal, two lines) at once, as when a person or a program
// pauses between writes, and the model knows each read.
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
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <unistd.h>

namespace {

using plorn_script::Call;
using plorn_script::Script;

int outputPipe = -1; // the read end of the pipe that is standard output
// The most items a run may ask for: their prompts fit in the output pipe.
constexpr int kMostItems = 2000;
int nullInput = -1; // standard input between runs: /dev/null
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

// The device behind standard input: a pipe of one page, which holds one
// write at a time. A write fills its only slot, and the kernel frees the
// slot (and reports the pipe writable) only once a read has taken the last
// byte of it: so a writer that waits for that before each write sends the
// next unit exactly when everything before it has been read, blocked in
// poll() rather than asking again and again.
//
// A pipe channel sends each piece as one unit. A terminal channel sends one
// line per unit, as a terminal in canonical mode delivers a line per read:
// a line still open when a piece ends is joined by the next piece, as a
// line discipline holds a line until its end. At the end the writer closes
// the pipe: end of input from then on, as the model's closed device keeps
// it (a terminal's Ctrl-D typed for every read after).
std::vector<std::string> unitsOf(const Script &script) {
    if (!script.terminal) {
        return script.chunks;
    }
    std::vector<std::string> lines;
    std::string open;
    for (const std::string &piece : script.chunks) {
        open += piece;
        size_t newline;
        while ((newline = open.find('\n')) != std::string::npos) {
            lines.push_back(open.substr(0, newline + 1));
            open.erase(0, newline + 1);
        }
    }
    if (!open.empty()) {
        lines.push_back(open);
    }
    return lines;
}

constexpr size_t kSlot = 4096; // the pipe's one page

// Writes one unit whole; false once the reading end is gone.
bool sendUnit(int fd, const std::string &unit) {
    size_t done = 0;
    while (done < unit.size()) {
        ssize_t put = write(fd, unit.data() + done, unit.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

// Waits until a read has taken all of the pipe; false once the reading end
// is gone (the run is over with input left unread).
bool waitDrained(int fd) {
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        int n = poll(&p, 1, -1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n == 1 && (p.revents & (POLLERR | POLLHUP)) == 0;
    }
}

// The writer thread, started once: each run hands it the units after the
// first, which the fuzzer's own thread has written. It waits for each
// drain, writes the next unit, and closes the pipe after the last.
class Writer {
  public:
    Writer() : thread_([this] { loop(); }) { thread_.detach(); }

    // Sends units[0] now and the rest as reads take them; returns at once.
    void start(int fd, std::vector<std::string> units) {
        if (units.empty() || (sendUnit(fd, units[0]) && units.size() == 1)) {
            close(fd);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        fd_ = fd;
        units_ = std::move(units);
        busy_ = true;
        wake_.notify_all();
    }

    // Waits for the writer to finish the run; standard input's reading end
    // is closed first, so that a unit the library never reads ends it.
    void finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !busy_; });
    }

  private:
    void loop() {
        // Signals (libFuzzer's timer among them) go to the fuzzer's thread.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return busy_; });
            std::vector<std::string> units = std::move(units_);
            int fd = fd_;
            lock.unlock();
            for (size_t i = 1; i < units.size(); ++i) {
                if (!waitDrained(fd) || !sendUnit(fd, units[i])) {
                    break;
                }
            }
            close(fd);
            lock.lock();
            busy_ = false;
            wake_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    int fd_ = -1;
    std::vector<std::string> units_;
    bool busy_ = false;
    std::thread thread_;
};

// One for the process, never destroyed: its thread waits on it until exit.
Writer &writer() {
    static Writer *const one = new Writer;
    return *one;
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
        // (None at all is a block of none, not a null array: a null one with
        // max 1 or more reads nothing.)
        int *values = static_cast<int *>(malloc(sizeof(int) * room));
        for (size_t i = 0; i < room; ++i) {
            values[i] = -99;
        }
        int count = getArrayOfInts(values, parameter);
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

// AddressSanitizer records the stack of every allocation, in a depot it
// never frees. Its fast unwinder follows frame pointers, which the C and C++
// runtimes' code does not keep: a stack through them (every std::string the
// model grows, every push-back buffer of glibc) ends in stray addresses, so
// nearly every one is new, and the depot grew by megabytes a minute without
// end. One frame, the call of malloc, is bounded, and it is all a report on
// a buffer the library was given needs: the harness allocates each one with
// malloc itself. (ASAN_OPTIONS still decides over this.)
extern "C" const char *__asan_default_options() {
    return "malloc_context_size=1";
}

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
    // A unit the library never reads meets a reading end closed at the end
    // of the run: the writer is told by an error, not by a signal.
    signal(SIGPIPE, SIG_IGN);
    nullInput = open("/dev/null", O_RDONLY);
    (void)writer();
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

    // Standard input: the pipe of one page, its first unit sent.
    const std::vector<std::string> units = unitsOf(script);
    for (const std::string &unit : units) {
        if (unit.size() > kSlot) {
            return -1; // more than one write can hold (not with -max_len=4096)
        }
    }
    int fds[2];
    if (pipe(fds) != 0 || fcntl(fds[1], F_SETPIPE_SZ, kSlot) != kSlot) {
        abort();
    }
    dup2(fds[0], 0);
    close(fds[0]);
    resetStream(script.terminal);
    (void)takeOutput();
    writer().start(fds[1], units);

    std::vector<std::string> model, library;
    {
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
    // Standard input's reading end closed: what the library left unread
    // ends the writer's run.
    dup2(nullInput, 0);
    writer().finish();
    return 0;
}
