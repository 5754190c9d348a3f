// libFuzzer target: the library's reading operations, with the host's own
// reads and push-backs between them, on standard input fed piece by piece
// as a pipe or as a terminal delivers it, each call's results and output
// checked against the model of the contract (tests/model/reading_model.h);
// and the sorts and comparators against std::sort with the same order.
//
// The input is a script (tests/model/script.h): the channel, the calls and
// their arguments (sizes and max over the whole range of int), and the
// input cut into pieces. A read gets at most what is left of one unit (a
// piece; on a terminal channel, a line), and the next unit only once
// everything before it has been read; then input ends. So a read never
// gets two pieces (or, for a terminal, two lines) at once, as when a person
// or a program pauses between writes, and the model knows each read.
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
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <stdio_ext.h>
#include <unistd.h>

namespace {

using plorn_script::Call;
using plorn_script::Script;

// The most items a run may ask for: the model stops past them, and the
// run is not played.
constexpr int kMostItems = 2000;
// glibc sizes stdin's buffer by the device it first reads; each run sets
// the one its channel would get (1024 bytes for a terminal, 4096 a pipe).
char streamBuffer[4096];

// Standard output is a stream of fopencookie that appends to this.
std::string output; // what reached standard output, not yet taken

ssize_t writeOutput(void *, const char *from, size_t n) {
    output.append(from, n);
    return static_cast<ssize_t>(n);
}

// What the library printed since the last call, standard output flushed.
std::string takeOutput() {
    fflush(stdout);
    std::string taken;
    taken.swap(output);
    return taken;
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

// The device behind standard input, read in the fuzzer's own thread.
// Standard input is a stream of fopencookie whose reads are answered here,
// as a device that holds one unit at a time delivers them: a read gets at
// most the rest of the current unit, and the next unit only once all of it
// has been read, as when a person or a program pauses between writes; once
// all are read, end of input, lasting, as the model's closed device keeps
// it (a terminal's Ctrl-D typed for every read after).
//
// A pipe channel sends each piece as one unit. A terminal channel sends one
// line per unit, as a terminal in canonical mode delivers a line per read:
// a line still open when a piece ends is joined by the next piece, as a
// line discipline holds a line until its end.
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

struct Device {
    std::vector<std::string> units;
    size_t unit = 0; // the unit being read
    size_t at = 0;   // how much of it has been read

    // One read of at most n bytes; 0 at end of input. (An empty piece is
    // no write at all: nothing to deliver.)
    size_t read(char *to, size_t n) {
        while (unit < units.size() && at == units[unit].size()) {
            ++unit;
            at = 0;
        }
        if (unit == units.size() || n == 0) {
            return 0;
        }
        size_t got = std::min(n, units[unit].size() - at);
        memcpy(to, units[unit].data() + at, got);
        at += got;
        return got;
    }
};

Device device;
bool running = false; // whether a run's calls are under way

ssize_t readInput(void *, char *to, size_t n) {
    return static_cast<ssize_t>(device.read(to, n));
}

} // namespace

// A stream of fopencookie has no descriptor: fileno gives -1. The library
// reads the byte after a CR that ends a load with read(2) on stdin's
// descriptor, so read is wrapped (the link's --wrap=read) and a read of
// descriptor -1 during a run is answered by the device, as the stream's
// own reads are. Every other read goes to the C library.
extern "C" ssize_t __real_read(int fd, void *to, size_t n);
extern "C" ssize_t __wrap_read(int fd, void *to, size_t n) {
    if (fd == -1 && running) {
        return static_cast<ssize_t>(device.read(static_cast<char *>(to), n));
    }
    return __real_read(fd, to, n);
}

namespace {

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
    if (c.null) {
        // A null array or table: nothing sorted, and no completion line
        // for rows that were not sorted (a table of none still gets one).
        const bool ints = c.op == plorn_script::SortInts;
        name = std::string(ints ? "sortIntArray" : "sortStringArray") +
               (c.descending ? "Dec" : "Inc") + ".null";
        const int count =
            static_cast<int>(ints ? c.ints.size() : c.rows.size());
        if (ints) {
            (c.descending ? sortIntArrayDec : sortIntArrayInc)(nullptr, count);
        } else {
            (c.descending ? sortStringArrayDec
                          : sortStringArrayInc)(nullptr, count, c.width);
            if (count == 0) {
                expected = c.descending ? " decremental_sort completed \\n"
                                        : " incremental_sort completed\\n";
            }
        }
        got = shown(takeOutput());
        got = got.empty() ? "" : " " + got;
    } else if (c.op == plorn_script::SortInts) {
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
        if (c.null) {
            getStringV1(prompt, nullptr);
            return "@ getStringV1.null ->";
        }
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
        if (c.null) {
            getStringV2(prompt, nullptr, parameter);
            return "@ getStringV2.null ->";
        }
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
        if (c.null) {
            return "@ getArrayOfInts.null -> " +
                   std::to_string(getArrayOfInts(nullptr, parameter));
        }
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
        if (c.null) {
            // The output that is null, 0 the operator's.
            const int n = c.parameter;
            return "@ getExpressionV1.null -> " +
                   std::to_string(getExpressionV1(
                       n == 0 ? nullptr : &op, n == 1 ? nullptr : &f[0],
                       n == 2 ? nullptr : &f[1], n == 3 ? nullptr : &f[2],
                       n == 4 ? nullptr : &f[3]));
        }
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
    // Standard input and output become streams of this file's own: the
    // device above, and a string that takes what is printed. (libFuzzer
    // itself writes to standard error.)
    fflush(stdout);
    stdin = fopencookie(nullptr, "r", {readInput, nullptr, nullptr, nullptr});
    stdout =
        fopencookie(nullptr, "w", {nullptr, writeOutput, nullptr, nullptr});
    if (stdin == nullptr || stdout == nullptr) {
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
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
                              writes, readingCalls, kMostItems);
    if (expected.tooLong) {
        return -1; // more items than a run should ask for
    }

    // Standard input: the units of this run, none read yet.
    device = Device{unitsOf(script)};
    resetStream(script.terminal);
    (void)takeOutput();
    running = true;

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
    running = false;
    return 0;
}
