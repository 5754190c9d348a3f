// libFuzzer target: arbitrary bytes as standard input to a sequence of the
// library's reading operations, chosen by the first bytes of the input.
//
// Input layout:
//   byte 0            the number of operations, 1 + byte % 8
//   2 bytes each      an operation: a selector (the operation, selector % 8,
//                     and its prompt, selector / 8 % 3) and a parameter (the
//                     size for getStringV2, max for getArrayOfInts, taken as
//                     a signed byte)
//   the rest          what standard input holds, then end of input
//
// Standard input is a pipe dup2'ed onto descriptor 0, filled and closed
// before the operations run, so that no read can block. Standard output is
// a pipe too, drained after each operation, so that every prompt is checked
// byte for byte. Buffers and arrays are heap blocks of exactly the size each
// call may write, so that AddressSanitizer reports a write past them. Each
// operation's result is checked against the rules the header states, and
// what it printed against the tests' model of what the same call of the
// test host prints (tests/calls.h).
#include <plorn.h>

#include "calls.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int outputPipe = -1; // the read end of the pipe that is standard output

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

[[noreturn]] void broken(const char *operation, const char *rule,
                         const std::string &detail = {}) {
    fprintf(stderr, "contract broken by %s: %s %s\n", operation, rule,
            detail.c_str());
    abort();
}

void expectOutput(const char *operation, const std::string &expected) {
    std::string printed = takeOutput();
    if (printed != expected) {
        broken(operation, "printed",
               "\"" + printed + "\" for \"" + expected + "\"");
    }
}

// The three prompts: none, empty, and one full of conversion directives,
// which must be printed as they are.
const char *const kPrompts[] = {nullptr, "", "%s%n%d%%x? "};

const char *const kOperations[] = {
    "getInt",      "getFloat",       "getChar",         "getStringV1",
    "getStringV2", "getArrayOfInts", "getExpressionV1", "getExpressionV2"};

// The operation as the test host's call: its name, the parameter where it
// takes one, then the prompt unless it is null.
std::string callOf(int operation, const char *prompt, int parameter) {
    std::string call = kOperations[operation];
    if (operation == 4 || operation == 5) {
        call += ":" + std::to_string(parameter);
    }
    if (prompt != nullptr && operation < 5) {
        call += std::string(":") + prompt;
    }
    return call;
}

class Input {
  public:
    Input(const uint8_t *data, size_t size)
        : data_(reinterpret_cast<const char *>(data)), size_(size) {}
    bool contains(char c) const {
        return size_ > 0 && memchr(data_, c, size_) != nullptr;
    }
    bool holds(const char *text, size_t length) const {
        return length == 0 || memmem(data_, size_, text, length) != nullptr;
    }
    // How many bytes of the input the stream has consumed: what left the
    // pipe, less what the stream's buffer still holds (glibc's FILE).
    size_t consumed() const {
        int inPipe = 0;
        ioctl(0, FIONREAD, &inPipe);
        size_t buffered =
            static_cast<size_t>(stdin->_IO_read_end - stdin->_IO_read_ptr);
        return size_ - static_cast<size_t>(inPipe) - buffered;
    }
    char at(size_t i) const { return data_[i]; }

  private:
    const char *data_;
    size_t size_;
};

// Whether an operator read stops the expression loop, as the header says:
// 'q', 'Q', or end of input. A 0xFF in the input cannot be told from end of
// input by the operator alone; then either answer is taken.
enum class Stop { No, Yes, Either };
Stop stopsOn(char op, const Input &input) {
    if (op == 'q' || op == 'Q') {
        return Stop::Yes;
    }
    if (op == EOF) {
        return input.contains(op) ? Stop::Either : Stop::Yes;
    }
    return Stop::No;
}

// After 'q' or 'Q' nothing more is read or discarded: the last byte the
// stream consumed is the operator itself.
void checkStopLeavesTheLine(const char *operation, const Input &input,
                            char op) {
    if (op == 'q' || op == 'Q') {
        size_t consumed = input.consumed();
        if (consumed == 0 || input.at(consumed - 1) != op) {
            broken(operation, "went on after q");
        }
    }
}

void run(int operation, const char *prompt, int parameter, const Input &input) {
    const std::string call = callOf(operation, prompt, parameter);
    const std::string shown = plorn_calls::outputOfCall(call);
    // Once the stream has met end of input, every read meets it again at
    // once: each operation then gives its end-of-input result.
    const bool ended = feof(stdin) != 0;
    switch (operation) {
    case 0:
        if (getInt(prompt) != 0 && ended) {
            broken("getInt", "read a number after end of input");
        }
        expectOutput("getInt", shown);
        break;
    case 1:
        if (getFloat(prompt) != 0 && ended) {
            broken("getFloat", "read a number after end of input");
        }
        expectOutput("getFloat", shown);
        break;
    case 2: {
        char c = getChar(prompt);
        expectOutput("getChar", shown);
        if (ended && c != EOF) {
            broken("getChar", "read a character after end of input");
        }
        if (c == EOF ? !feof(stdin) && !input.contains(c)
                     : !input.contains(c)) {
            broken("getChar", "returned a character not in the input");
        }
        break;
    }
    case 3: {
        char *word = static_cast<char *>(malloc(PLORN_WORD_CAPACITY));
        memcpy(word, "old", 4);
        getStringV1(prompt, word);
        expectOutput("getStringV1", shown);
        size_t length = strnlen(word, PLORN_WORD_CAPACITY);
        if (length == PLORN_WORD_CAPACITY) {
            broken("getStringV1", "left no NUL");
        }
        if (ended && strcmp(word, "old") != 0) {
            broken("getStringV1", "changed the buffer after end of input");
        }
        if (strcmp(word, "old") != 0) {
            // A NUL typed in the input is stored like any character that is
            // not white space, so a word may look shorter, even empty.
            if ((length == 0 && !input.contains('\0')) ||
                strpbrk(word, " \t\n\v\f\r") != nullptr) {
                broken("getStringV1", "stored no word or a blank",
                       std::string(word, length));
            }
            if (!input.holds(word, length)) {
                broken("getStringV1", "stored a word not in the input");
            }
        }
        free(word);
        break;
    }
    case 4: {
        int size = parameter;
        size_t room = size > 0 ? static_cast<size_t>(size) : 0;
        char *line = static_cast<char *>(malloc(room));
        getStringV2(prompt, line, size);
        expectOutput("getStringV2", shown);
        if (room > 0) {
            size_t length = strnlen(line, room);
            if (length == room) {
                broken("getStringV2", "left no NUL within the size");
            }
            if (ended && length != 0) {
                broken("getStringV2", "stored a line after end of input");
            }
            if (memchr(line, '\n', length) != nullptr) {
                broken("getStringV2", "stored a newline");
            }
            if (!input.contains('\xff') && memchr(line, 0xff, length)) {
                broken("getStringV2", "stored end of input as 0xFF");
            }
            if (!input.holds(line, length)) {
                broken("getStringV2", "stored a line not in the input");
            }
        }
        free(line);
        break;
    }
    case 5: {
        int max = parameter;
        int *values = static_cast<int *>(
            malloc(sizeof(int) * static_cast<size_t>(max > 0 ? max : 0)));
        int count = getArrayOfInts(values, max);
        if (count > max) {
            broken("getArrayOfInts", "asked for more than max items");
        }
        if (ended && count > 0) {
            broken("getArrayOfInts", "asked for items after end of input");
        }
        expectOutput("getArrayOfInts", plorn_calls::outputOfCall(call, count));
        free(values);
        break;
    }
    case 6: {
        const int kUnset = -99;
        char op = '?';
        int n1 = kUnset, d1 = kUnset, n2 = kUnset, d2 = kUnset;
        int status = getExpressionV1(&op, &n1, &d1, &n2, &d2);
        expectOutput("getExpressionV1", shown);
        Stop stop = stopsOn(op, input);
        if ((stop == Stop::Yes && status != 0) ||
            (stop == Stop::No && status != 1) || (status != 0 && status != 1)) {
            broken("getExpressionV1", "returned the wrong status");
        }
        if (ended && (status != 0 || op != EOF)) {
            broken("getExpressionV1", "read an expression after end of input");
        }
        if (status == 0 &&
            (n1 != kUnset || d1 != kUnset || n2 != kUnset || d2 != kUnset)) {
            broken("getExpressionV1", "set a variable on a stop");
        }
        checkStopLeavesTheLine("getExpressionV1", input, op);
        break;
    }
    case 7: {
        Expression x = getExpressionV2();
        expectOutput("getExpressionV2", shown);
        if (stopsOn(x.op, input) == Stop::Yes &&
            (x.num1 != 0 || x.den1 != 0 || x.num2 != 0 || x.den2 != 0)) {
            broken("getExpressionV2", "set fields on a stop");
        }
        if (ended && x.op != EOF) {
            broken("getExpressionV2", "read an expression after end of input");
        }
        checkStopLeavesTheLine("getExpressionV2", input, x.op);
        break;
    }
    }
}

// Points standard input at a fresh pipe holding `size` bytes, its write end
// closed, and empties the stream: its buffer, and its end-of-input flag.
bool feedStandardInput(const uint8_t *data, size_t size) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    if (size > 65536) {
        fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(size));
    }
    size_t written = 0;
    while (written < size) {
        ssize_t put = write(fds[1], data + written, size - written);
        if (put <= 0) {
            break;
        }
        written += static_cast<size_t>(put);
    }
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
    flockfile(stdin);
    __fpurge(stdin);
    clearerr_unlocked(stdin);
    funlockfile(stdin);
    return written == size;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK) != 0) {
        abort();
    }
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) & ~O_NONBLOCK);
    fflush(stdout);
    dup2(fds[1], 1);
    close(fds[1]);
    outputPipe = fds[0];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t operations = 1 + data[0] % 8;
    size_t at = 1;
    struct {
        int operation, prompt, parameter;
    } plan[8];
    size_t planned = 0;
    while (planned < operations && at + 2 <= size) {
        plan[planned].operation = data[at] % 8;
        plan[planned].prompt = data[at] / 8 % 3;
        plan[planned].parameter = static_cast<signed char>(data[at + 1]);
        ++planned;
        at += 2;
    }
    const uint8_t *typed = data + at;
    const size_t typedSize = size - at;
    if (!feedStandardInput(typed, typedSize)) {
        return 0;
    }
    (void)takeOutput();
    Input input(typed, typedSize);
    for (size_t i = 0; i < planned; ++i) {
        run(plan[i].operation, kPrompts[plan[i].prompt], plan[i].parameter,
            input);
    }
    return 0;
}
