// A generated conversation: bytes (a fuzz input, or pseudo-random bytes)
// read as the channel, the host's calls with their arguments, and the input
// cut into the pieces the writer sends one at a time, each once the program
// has read all before it. The fuzz target (fuzz/reading_fuzzer.cpp) and
// the Wine run of the Windows build (tests/model/differential.cpp) read the
// same bytes the same way; fuzz/make_seeds.py writes seeds in this layout.
//
// Layout:
//   byte 0          bit 0: a terminal (else a pipe); the calls, 1 + (b/2)%12
//   per call        a selector: the operation, s % kOps (the reading
//                   operations of tests/reading_calls.h in its order, then
//                   hostChar, hostUngetc, sortInts, sortStrings, compare), and
//                   its prompt, s / kOps % 3 (none, empty, or one of
//                   conversion directives); for a call that stores through a
//                   pointer (a reader with a word, a buffer, an array or
//                   outputs; the sorts), s / (kOps * 3) == 5 makes that
//                   pointer null; then its arguments:
//     a reader with a size or max (getStringV2, getArrayOfInts): a byte p:
//                   with bit 7 the next 4 bytes (little-endian) are the size
//                   or max, any int; else (p & 127) - 8
//     a reader with outputs, made null (getExpressionV1): a byte, which of
//                   them is null, b % 5
//     hostUngetc    the byte pushed back
//     sortInts      a byte: the count, b % 17, descending if b >= 128; then
//                   4 bytes per value
//     sortStrings   a byte: the count, b % 9, descending if b >= 128; a byte:
//                   the width, 1 + b % 16; then count * width bytes, each
//                   row's last byte made its NUL
//     compare       a byte: compIntInc, compIntDec, compare4inc, compare4dec
//                   by b % 4; then two ints (8 bytes) or two strings (a
//                   length byte, b % 16, and its bytes, each)
//   a byte k        k % 8 cuts, 2 bytes each (an offset into the input)
//   the rest        the input; on a terminal, bytes the line discipline
//                   would act on are replaced, and it is cut at 3000 bytes
#pragma once

#include "reading_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plorn_script {

// The reading operations (tests/reading_calls.h), then the host's own
// reads, the sorts and the comparators.
enum Op {
#define PLORN_READING(op, name, shape) op,
#include "../reading_calls.h"
    HostChar,
    HostUngetc,
    SortInts,
    SortStrings,
    Compare,
    kOps
};

// What a reading operation's parameters are (tests/reading_calls.h).
enum class Shape {
    PROMPT,
    PROMPT_WORD,
    PROMPT_BUFFER_SIZE,
    ARRAY_COUNT,
    OUTPUT_OUTPUT_OUTPUT_OUTPUT_OUTPUT,
    NONE,
};

struct Reading {
    const char *name;
    Shape shape;
};

// The export and the shape of a reading operation, op below HostChar.
inline Reading readingOf(Op op) {
    static const Reading readings[] = {
#define PLORN_READING(op, name, shape) {#name, Shape::shape},
#include "../reading_calls.h"
    };
    return readings[op];
}

// Whether a reading operation prints a prompt it is given, and whether it
// takes a size or max, which the script gives after its selector.
inline bool prompted(Op op) {
    Shape shape = readingOf(op).shape;
    return shape == Shape::PROMPT || shape == Shape::PROMPT_WORD ||
           shape == Shape::PROMPT_BUFFER_SIZE;
}
inline bool sized(Op op) {
    Shape shape = readingOf(op).shape;
    return shape == Shape::PROMPT_BUFFER_SIZE || shape == Shape::ARRAY_COUNT;
}
// Whether a call stores through a pointer it is given, which a script may
// make null: a reading operation with a word, buffer, array or outputs, and
// the sorts.
inline bool stores(Op op) {
    if (op < HostChar) {
        Shape shape = readingOf(op).shape;
        return shape != Shape::PROMPT && shape != Shape::NONE;
    }
    return op == SortInts || op == SortStrings;
}
// Whether a reading operation stores only through its outputs
// (getExpressionV1): made null, the script says which one.
inline bool outputs(Op op) {
    return op < HostChar &&
           readingOf(op).shape == Shape::OUTPUT_OUTPUT_OUTPUT_OUTPUT_OUTPUT;
}
// The selectors s with s / kOps / 3 == kNullBand make the pointer null.
constexpr int kNullBand = 5;

// The three prompts: none, empty, and one full of conversion directives,
// which must be printed as they are.
inline const char *promptOf(int choice) {
    static const char *const prompts[] = {nullptr, "", "%s%n%d%%x? "};
    return prompts[choice];
}

struct Call {
    Op op = GetInt;
    int prompt = 0;    // promptOf(prompt)
    int parameter = 0; // size, max, the byte pushed back, compare's kind,
                       // which output is null
    bool null = false; // the pointer it stores through is null
    bool descending = false;
    int width = 0;                 // sortStrings
    std::vector<int> ints;         // sortInts, compare
    std::vector<std::string> rows; // sortStrings (each width bytes), compare
};

struct Script {
    bool terminal = false;
    std::vector<Call> calls;
    std::vector<std::string> chunks; // the input, piece by piece
    std::string input() const {
        std::string all;
        for (const std::string &c : chunks) {
            all += c;
        }
        return all;
    }
};

class Reader {
  public:
    Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(byte()) << (8 * i);
        }
        return static_cast<int32_t>(v);
    }
    std::string bytes(size_t n) {
        std::string s;
        while (n-- > 0) {
            s += static_cast<char>(byte());
        }
        return s;
    }
    std::string rest() {
        std::string s(reinterpret_cast<const char *>(data_) + at_,
                      size_ - std::min(at_, size_));
        at_ = size_;
        return s;
    }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

inline int sizeArgument(Reader &r) {
    uint8_t p = r.byte();
    return (p & 0x80) != 0 ? r.int32() : (p & 0x7f) - 8;
}

// Bytes a terminal's line discipline acts on, as the fuzz target sets it
// (canonical, no signals, no extensions, no flow control, no CR mapping):
// end of file, erase, kill, and NUL (an end of line left unset).
inline char forTerminal(char c) {
    switch (c) {
    case '\0':
        return '0';
    case '\x04':
        return 'D';
    case '\x7f':
        return '?';
    case '\x15':
        return 'U';
    default:
        return c;
    }
}

inline Script decode(const uint8_t *data, size_t size) {
    Reader r(data, size);
    Script s;
    uint8_t head = r.byte();
    s.terminal = (head & 1) != 0;
    size_t calls = 1 + (head >> 1) % 12;
    for (size_t i = 0; i < calls; ++i) {
        uint8_t selector = r.byte();
        Call c;
        c.op = static_cast<Op>(selector % kOps);
        c.prompt = selector / kOps % 3;
        c.null = stores(c.op) && selector / kOps / 3 == kNullBand;
        if (c.op < HostChar) {
            if (sized(c.op)) {
                c.parameter = sizeArgument(r);
            } else if (c.null && outputs(c.op)) {
                c.parameter = r.byte() % 5;
            }
            s.calls.push_back(c);
            continue;
        }
        switch (c.op) {
        case HostUngetc:
            c.parameter = r.byte();
            break;
        case SortInts: {
            uint8_t b = r.byte();
            c.descending = b >= 128;
            for (int n = b % 17; n > 0; --n) {
                c.ints.push_back(r.int32());
            }
            break;
        }
        case SortStrings: {
            uint8_t b = r.byte();
            c.descending = b >= 128;
            c.width = 1 + r.byte() % 16;
            for (int n = b % 9; n > 0; --n) {
                std::string row = r.bytes(static_cast<size_t>(c.width));
                row.back() = '\0';
                c.rows.push_back(row);
            }
            break;
        }
        case Compare:
            c.parameter = r.byte() % 4;
            if (c.parameter < 2) {
                c.ints.push_back(r.int32());
                c.ints.push_back(r.int32());
            } else {
                for (int k = 0; k < 2; ++k) {
                    c.rows.push_back(r.bytes(r.byte() % 16));
                }
            }
            break;
        default:
            break;
        }
        s.calls.push_back(c);
    }
    std::vector<size_t> cuts;
    for (int k = r.byte() % 8; k > 0; --k) {
        uint8_t lo = r.byte();
        cuts.push_back(lo | static_cast<size_t>(r.byte()) << 8);
    }
    std::string text = r.rest();
    if (s.terminal) {
        if (text.size() > 3000) {
            text.resize(3000);
        }
        for (char &ch : text) {
            ch = forTerminal(ch);
        }
    }
    for (size_t &cut : cuts) {
        cut %= text.size() + 1;
    }
    cuts.push_back(0);
    cuts.push_back(text.size());
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        s.chunks.push_back(text.substr(cuts[i], cuts[i + 1] - cuts[i]));
    }
    return s;
}

// The reading calls and the host's own reads as tests/plorn_host.c names
// them, for the model and for the host. A host allocates what it is
// given, so `forHost` keeps sizes and max within 1 << 16. A call whose
// pointer is null is named NAME.null (getExpressionV1.null:K, K the output
// that is null). The sorts and comparators are checked apart (against
// std::sort), and named nothing.
inline std::string hostCall(const Call &c, bool forHost = false) {
    const char *prompt = promptOf(c.prompt);
    auto withPrompt = [prompt](std::string call) {
        return prompt == nullptr ? call : call + ":" + prompt;
    };
    int parameter = c.parameter;
    if (forHost && parameter > (1 << 16)) {
        parameter = 1 << 16;
    }
    if (c.op < HostChar) {
        std::string call = readingOf(c.op).name;
        if (c.null) {
            call += ".null";
        }
        if (sized(c.op) || (c.null && outputs(c.op))) {
            call += ":" + std::to_string(parameter);
        }
        return prompted(c.op) ? withPrompt(call) : call;
    }
    switch (c.op) {
    case HostChar:
        return "hostChar";
    case HostUngetc:
        return "hostUngetc:" + std::to_string(c.parameter);
    default:
        return {};
    }
}

// The model's writes of a script: its pieces, each after the library has
// waited for more (the first with the program's start).
inline std::vector<plorn_model::Write> writesOf(const Script &script) {
    std::vector<plorn_model::Write> writes;
    for (size_t i = 0; i < script.chunks.size(); ++i) {
        plorn_model::Write w;
        w.gate = i == 0 ? plorn_model::Write::WithPrevious
                        : plorn_model::Write::AfterWait;
        w.text = script.chunks[i];
        writes.push_back(w);
    }
    return writes;
}

} // namespace plorn_script
