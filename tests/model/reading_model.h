// An executable statement of the reading operations' contract: given what
// the channel delivers (each read a terminal line, a pipe write, a buffer
// load), the calls a host makes and the C runtime's rules, it says what
// each call prints, returns and stores, and what stays pending.
//
// It follows include/plorn.h and man/*.3, not the library's source: a
// stream that holds what one read of the device delivered and what was
// pushed back onto it; a discard that drops all of that; the conversions of
// the C runtime's scanf; and the line ends as Windows' text mode reads them,
// by msvcrt.dll itself or, on Linux, by the library's look-ahead after a CR.
// The console tests check it against every case table (model_test.cpp),
// the fuzz target against the library call by call, and the Wine run
// against libplorn.dll.
//
// The report it writes is that of the test host (tests/plorn_host.c), line
// for line: "@ getInt -> 42", with the host's escapes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plorn_model {

enum class Runtime { Glibc, Msvcrt };

// How input reaches the program: a pipe delivers what has been written (up
// to what a read asks for); a terminal in canonical mode, or a Windows
// console, one line per read.
enum class Channel { Pipe, Terminal, Console };

constexpr int kEof = -1;

// One piece of input and when the writer sends it: with the piece before
// it; once the program has printed `outputBefore` bytes; or once the
// program waits for input with everything sent before read (a pause).
struct Write {
    enum Gate { WithPrevious, AfterOutput, AfterWait } gate = WithPrevious;
    size_t outputBefore = 0;
    std::string text;
    bool endOfInput = false; // end of input instead of text
};

// The device behind standard input.
class Device {
  public:
    Device(Channel channel, std::vector<Write> writes)
        : channel_(channel), writes_(std::move(writes)) {}

    // One read of at most `n` bytes, as the program's C runtime makes it,
    // with `output` bytes printed so far. Empty at end of input. A read that
    // would wait for ever (nothing more will be sent) sets stalled().
    std::string read(size_t n, size_t output) {
        release(output, false);
        for (;;) {
            std::string got;
            if (take(n, got)) {
                return got;
            }
            if (!release(output, true)) {
                stalled_ = true;
                return {};
            }
        }
    }

    bool stalled() const { return stalled_; }
    // What no read has taken yet, sent or not: text only.
    std::string left() const {
        std::string rest = sent_;
        for (size_t i = next_; i < writes_.size(); ++i) {
            rest += writes_[i].text;
        }
        return rest;
    }

  private:
    // Sends the writes whose time has come; a wait sends one more. Returns
    // whether anything was sent or end of input reached.
    bool release(size_t output, bool waiting) {
        bool any = false;
        while (next_ < writes_.size()) {
            const Write &w = writes_[next_];
            bool due =
                w.gate == Write::WithPrevious ||
                (w.gate == Write::AfterOutput && output >= w.outputBefore) ||
                (waiting && !any);
            if (!due) {
                break;
            }
            if (w.endOfInput) {
                marks_.push_back(sent_.size());
            } else {
                sent_ += w.text;
            }
            ++next_;
            any = true;
        }
        if (!any && next_ == writes_.size() && !closed_) {
            // Everything sent: the writer closes its end.
            closed_ = true;
            marks_.push_back(sent_.size());
            return true;
        }
        return any;
    }

    // A read from what was sent: a pipe takes what there is, a terminal up
    // to the end of a line (or an end of input typed after part of one).
    bool take(size_t n, std::string &got) {
        size_t mark = marks_.empty() ? std::string::npos : marks_.front();
        if (mark == 0) {
            // End of input with nothing before it: a read of nothing, once.
            marks_.erase(marks_.begin());
            if (closed_ && marks_.empty()) {
                marks_.push_back(0); // a closed pipe stays at its end
            }
            return true;
        }
        size_t upTo = sent_.size();
        if (channel_ != Channel::Pipe) {
            size_t newline = sent_.find('\n');
            if (newline != std::string::npos &&
                (mark == std::string::npos || newline < mark)) {
                upTo = newline + 1;
            } else if (mark != std::string::npos) {
                upTo = mark;
            } else {
                return false; // a line not yet ended
            }
        } else if (mark != std::string::npos) {
            upTo = std::min(upTo, mark);
        }
        if (upTo == 0) {
            return false;
        }
        size_t count = std::min(n, upTo);
        got = sent_.substr(0, count);
        sent_.erase(0, count);
        for (size_t &m : marks_) {
            m -= count;
        }
        return true;
    }

    Channel channel_;
    std::vector<Write> writes_;
    size_t next_ = 0;
    std::string sent_;          // sent and not yet read
    std::vector<size_t> marks_; // ends of input, at offsets into sent_
    bool closed_ = false;
    bool stalled_ = false;
};

// The process's standard input as the C runtime and the library read it.
class Input {
  public:
    Input(Runtime runtime, Channel channel, std::vector<Write> writes)
        : runtime_(runtime), channel_(channel),
          device_(channel, std::move(writes)) {}

    Runtime runtime() const { return runtime_; }
    bool stalled() const { return device_.stalled(); }
    size_t output = 0; // bytes printed so far, for the writer's timing

    // getc: the next character of the stream, filling its buffer from the
    // device when it has none.
    int getc() {
        if (!front_.empty()) {
            int c = static_cast<unsigned char>(front_[0]);
            front_.erase(0, 1);
            return c;
        }
        if (at_ < load_.size()) {
            return static_cast<unsigned char>(load_[at_++]);
        }
        if (eof_ || stalled()) {
            return kEof;
        }
        std::string got = lowRead(bufferSize());
        if (got.empty()) {
            eof_ = true;
            if (runtime_ == Runtime::Glibc) {
                load_.clear(); // glibc empties its buffer for the read
                at_ = 0;
            }
            return kEof;
        }
        load_ = got;
        at_ = 0;
        return static_cast<unsigned char>(load_[at_++]);
    }

    // ungetc, which returns c or, when it fails, kEof. glibc steps back
    // over the byte just read when it is the same byte, else keeps it
    // apart; msvcrt.dll writes it over the byte before in its buffer, and
    // has no room at the start of a buffer that still holds more.
    int ungetc(int c) {
        if (c == kEof) {
            return kEof;
        }
        if (runtime_ == Runtime::Msvcrt) {
            if (at_ > 0) {
                load_[--at_] = static_cast<char>(c);
            } else if (at_ == load_.size()) {
                load_ = std::string(1, static_cast<char>(c)); // empty: room
            } else {
                return kEof; // at the start of a buffer that holds more
            }
            eof_ = false;
            return c;
        }
        eof_ = false; // a push-back clears the end-of-input indicator
        if (front_.empty() && at_ > 0 &&
            load_[at_ - 1] == static_cast<char>(c)) {
            --at_;
        } else {
            if (front_.empty()) {
                // glibc moves the start of its buffer to where reading is
                // when it begins to keep pushed-back bytes apart.
                load_.erase(0, at_);
                at_ = 0;
            }
            front_.insert(front_.begin(), static_cast<char>(c));
        }
        return c;
    }

    // The library's discard: drops what the stream holds. On Linux a CR
    // that ended a read takes the byte after it from the device: its LF,
    // dropped with it, or another byte, left pending. (msvcrt.dll's text
    // mode read that byte when it filled the buffer, and kept a byte other
    // than LF below the stream, where the discard does not reach it.)
    void discard() {
        bool crEndsLoad = at_ < load_.size() && load_.back() == '\r';
        front_.clear();
        if (runtime_ == Runtime::Glibc) {
            load_.resize(at_); // __fpurge ends the buffer where reading is
        } else {
            load_.clear(); // fflush goes back to the buffer's start
            at_ = 0;
        }
        if (runtime_ == Runtime::Glibc && crEndsLoad) {
            int next = afterCarriageReturn();
            if (next != '\n') {
                ungetc(next);
            }
        }
    }

    // The library's character reader: a CR LF is one newline. msvcrt.dll's
    // text mode has made it one already; on Linux the library looks at the
    // next character, taking at most one byte from the device.
    int readCharacter() {
        int c = getc();
        if (runtime_ == Runtime::Glibc && c == '\r') {
            int next = afterCarriageReturn();
            if (next == '\n') {
                return next;
            }
            ungetc(next);
        }
        return c;
    }

    // The host reading the device itself (read, or _read on Windows),
    // past whatever the stream holds, up to end of input or `limit` bytes.
    std::string rawRest(size_t limit) {
        std::string all;
        while (all.size() < limit) {
            std::string got = lowRead(limit - all.size());
            if (got.empty()) {
                break;
            }
            all += got;
        }
        return all;
    }

    bool eof() const { return eof_; }

  private:
    size_t bufferSize() const {
        // glibc sizes the buffer by the device's block size: 1024 for a
        // terminal, 4096 for a pipe; msvcrt.dll's holds 4096.
        return runtime_ == Runtime::Glibc && channel_ == Channel::Terminal
                   ? 1024
                   : 4096;
    }

    int afterCarriageReturn() {
        if (!front_.empty() || at_ < load_.size()) {
            return getc();
        }
        if (eof_) {
            return kEof;
        }
        std::string byte = device_.read(1, output);
        if (byte.empty()) {
            eof_ = true;
            return kEof;
        }
        return static_cast<unsigned char>(byte[0]);
    }

    // One read of the device as the stream's runtime makes it: glibc's
    // read(2), or msvcrt.dll's _read in text mode.
    std::string lowRead(size_t n) {
        if (runtime_ == Runtime::Glibc) {
            return device_.read(n, output);
        }
        if (atEof_) {
            return {};
        }
        std::string raw;
        if (lookahead_ != kEof) {
            raw = std::string(1, static_cast<char>(lookahead_));
            lookahead_ = kEof;
            if (n > 1) {
                raw += device_.read(n - 1, output);
            }
        } else {
            raw = device_.read(n, output);
            if (raw.empty()) {
                atEof_ = true;
                return {};
            }
        }
        std::string text;
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (c == '\x1a') {
                atEof_ = true; // Ctrl-Z ends input in text mode
                break;
            }
            if (c == '\r' && i + 1 == raw.size()) {
                // A CR that ends the read: one byte more tells.
                std::string next = device_.read(1, output);
                if (next.empty()) {
                    text += '\r';
                } else if (next[0] == '\n') {
                    text += '\n';
                } else {
                    text += '\r';
                    lookahead_ = static_cast<unsigned char>(next[0]);
                }
            } else if (!(c == '\r' && raw[i + 1] == '\n')) {
                text += c;
            }
        }
        return text;
    }

    Runtime runtime_;
    Channel channel_;
    Device device_;
    std::string load_;  // the stream's buffer: what the last read delivered
    size_t at_ = 0;     // how much of it has been read
    std::string front_; // pushed back, before the rest of the load
    bool eof_ = false;  // the stream met end of input (it stays so)
    // msvcrt.dll's descriptor: the byte read past a CR, and end of input.
    int lookahead_ = kEof;
    bool atEof_ = false;
};

// ---- The C runtime's scanf conversions ---------------------------------

inline bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(int c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(int c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline int lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The first character that is not white space (consumed), or kEof.
inline int skipSpace(Input &in) {
    int c = in.getc();
    while (isSpace(c)) {
        c = in.getc();
    }
    return c;
}

// The library's numeric conversions read at most this many characters of
// one number (not counting the white space before it); the rest stays
// pending, for the next conversion.
constexpr int kNumberWidth = 4095;
constexpr int kWidthEnd = -2; // what a conversion meets past its width

// One numeric conversion's characters, counted from the first after the
// white space (`first`, taken already): past the width it reads nothing
// more and meets kWidthEnd, which fits nothing and is not pushed back.
class Field {
  public:
    Field(Input &in, int first) : in_(in), used_(first == kEof ? 0 : 1) {}
    Runtime runtime() const { return in_.runtime(); }
    int getc() {
        if (used_ == kNumberWidth) {
            return kWidthEnd;
        }
        int c = in_.getc();
        used_ += c != kEof;
        return c;
    }
    void ungetc(int c) {
        if (c != kWidthEnd) {
            used_ -= c != kEof;
            in_.ungetc(c);
        }
    }

  private:
    Input &in_;
    int used_;
};

// "%4095d". Returns whether it converted; *value is set only then.
inline bool scanInt(Input &raw, int *value) {
    int c = skipSpace(raw);
    Field in(raw, c);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = in.getc();
    }
    if (!isDigit(c)) {
        in.ungetc(c);
        return false;
    }
    std::string digits;
    while (isDigit(c)) {
        digits += static_cast<char>(c);
        c = in.getc();
    }
    in.ungetc(c);
    if (in.runtime() == Runtime::Msvcrt) {
        // Kept modulo 2^32.
        uint32_t v = 0;
        for (char d : digits) {
            v = v * 10u + static_cast<uint32_t>(d - '0');
        }
        if (negative) {
            v = 0u - v;
        }
        *value = static_cast<int>(v);
    } else {
        // strtol into a 64-bit long, saturating, then narrowed to int.
        const uint64_t limit = negative ? UINT64_C(9223372036854775808)
                                        : UINT64_C(9223372036854775807);
        uint64_t v = 0;
        bool saturated = false;
        for (char d : digits) {
            uint64_t digit = static_cast<uint64_t>(d - '0');
            if (v > (limit - digit) / 10u) {
                saturated = true;
                break;
            }
            v = v * 10u + digit;
        }
        if (saturated) {
            v = limit;
        }
        uint64_t bits = negative ? 0u - v : v;
        *value = static_cast<int>(static_cast<uint32_t>(bits));
    }
    return true;
}

// Whether `c` and then the rest of `word` follow, case aside; every
// character read is consumed, the one that does not fit too.
inline bool matchWord(Field &in, int c, const char *word, std::string &text) {
    for (const char *w = word; *w != '\0'; ++w) {
        if (w != word) {
            c = in.getc();
        }
        if (lower(c) != *w) {
            return false;
        }
        text += static_cast<char>(c);
    }
    return true;
}

// "%4095f" into a float.
inline bool scanFloat(Input &raw, float *value) {
    int c = skipSpace(raw);
    Field in(raw, c);
    if (c == kEof) {
        return false;
    }
    std::string text;
    if (in.runtime() == Runtime::Msvcrt) {
        // Decimal only: [sign] digits [. digits] [e [sign] digits]. A
        // number without digits fails, the character that broke it
        // consumed; so does an exponent without digits.
        if (!(c == '+' || c == '-' || c == '.' || isDigit(c))) {
            in.ungetc(c);
            return false;
        }
        if (c == '+' || c == '-') {
            text += static_cast<char>(c);
            c = in.getc();
        }
        bool digits = false;
        while (isDigit(c)) {
            text += static_cast<char>(c);
            digits = true;
            c = in.getc();
        }
        if (c == '.') {
            text += '.';
            c = in.getc();
            while (isDigit(c)) {
                text += static_cast<char>(c);
                digits = true;
                c = in.getc();
            }
        }
        if (!digits) {
            return false;
        }
        if (c == 'e' || c == 'E') {
            text += 'e';
            c = in.getc();
            if (c == '+' || c == '-') {
                text += static_cast<char>(c);
                c = in.getc();
            }
            if (!isDigit(c)) {
                return false;
            }
            while (isDigit(c)) {
                text += static_cast<char>(c);
                c = in.getc();
            }
        }
        in.ungetc(c);
        *value = static_cast<float>(std::strtod(text.c_str(), nullptr));
        return true;
    }
    // glibc: also hexadecimal, inf, infinity and nan in any case.
    if (c == '+' || c == '-') {
        text += static_cast<char>(c);
        c = in.getc();
        if (c == kEof) {
            return false;
        }
    }
    if (lower(c) == 'n' || lower(c) == 'i') {
        if (lower(c) == 'n') {
            if (!matchWord(in, c, "nan", text)) {
                return false;
            }
        } else {
            if (!matchWord(in, c, "inf", text)) {
                return false;
            }
            c = in.getc();
            if (lower(c) == 'i') {
                if (!matchWord(in, c, "inity", text)) {
                    return false;
                }
            } else {
                in.ungetc(c);
            }
        }
        *value = std::strtof(text.c_str(), nullptr);
        return true;
    }
    bool hex = false, gotDigit = false, gotDot = false, gotExp = false;
    char expChar = 'e';
    if (c == '0') {
        text += '0';
        c = in.getc();
        if (lower(c) == 'x') {
            text += static_cast<char>(c);
            hex = true;
            expChar = 'p';
            c = in.getc();
        } else {
            gotDigit = true;
        }
    }
    for (;;) {
        if (isDigit(c) || (hex && !gotExp && isHexDigit(c))) {
            text += static_cast<char>(c);
            gotDigit = true;
        } else if (gotExp && lower(text.back()) == expChar &&
                   (c == '+' || c == '-')) {
            text += static_cast<char>(c);
        } else if (gotDigit && !gotExp && lower(c) == expChar) {
            text += expChar;
            gotExp = gotDot = true;
        } else if (!gotDot && c == '.') {
            text += '.';
            gotDot = true;
        } else {
            in.ungetc(c);
            break;
        }
        c = in.getc();
        if (c == kEof) {
            break;
        }
    }
    size_t signs = (!text.empty() && (text[0] == '+' || text[0] == '-'));
    if (text.size() == signs || (hex && text.size() == signs + 2)) {
        return false;
    }
    char *end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) {
        return false;
    }
    *value = v;
    return true;
}

// "%255s": a word of at most 255 characters. False at end of input before
// a word, the buffer untouched.
inline bool scanWord(Input &in, std::string &word) {
    int c = skipSpace(in);
    if (c == kEof) {
        return false;
    }
    word.clear();
    while (c != kEof && !isSpace(c)) {
        word += static_cast<char>(c);
        if (word.size() == 255) {
            return true;
        }
        c = in.getc();
    }
    in.ungetc(c);
    return true;
}

// A literal character of a format: matched, or given back.
inline bool scanLiteral(Input &in, int literal) {
    int c = in.getc();
    if (c != literal) {
        in.ungetc(c);
        return false;
    }
    return true;
}

// ---- The host's report ---------------------------------------------------

inline std::string escaped(int c) {
    c &= 0xff;
    switch (c) {
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    case '\\':
    case '"':
    case '\'':
        return std::string("\\") + static_cast<char>(c);
    default:
        break;
    }
    if (c >= 0x20 && c < 0x7f) {
        return std::string(1, static_cast<char>(c));
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    return hex;
}

inline std::string quoted(const std::string &text) {
    std::string q = "\"";
    for (char c : text) {
        q += escaped(static_cast<unsigned char>(c));
    }
    return q + "\"";
}

inline std::string quotedChar(char c) {
    return "'" + escaped(static_cast<unsigned char>(c)) + "'";
}

inline std::string floatText(float f) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    return text;
}

// ---- The operations --------------------------------------------------------

// What a run of calls gives: the report, one "@ ..." line per call, and
// everything printed.
struct Outcome {
    std::vector<std::string> report;
    std::string output;
    std::vector<size_t> outputAfter; // how much was printed after each call
    bool stalled = false;            // a read would wait for ever
    bool tooLong = false; // more items asked for than the model will play
};

// getArrayOfInts asks for at most this many items before the model stops
// (unless a run sets fewer).
constexpr int kMostItems = 1 << 16;

class Model {
  public:
    Model(Runtime runtime, Channel channel, std::vector<Write> writes,
          int mostItems = kMostItems)
        : in_(runtime, channel, std::move(writes)), mostItems_(mostItems) {}

    Input &input() { return in_; }
    Outcome &outcome() { return out_; }

    void print(const std::string &text) {
        out_.output += text;
        in_.output = out_.output.size();
    }
    void prompt(const char *text) {
        if (text != nullptr) {
            print(text);
        }
    }

    int getInt(const char *p) {
        int v = 0;
        prompt(p);
        scanInt(in_, &v);
        return v;
    }
    float getFloat(const char *p) {
        float v = 0;
        prompt(p);
        scanFloat(in_, &v);
        return v;
    }
    char getChar(const char *p) {
        in_.discard();
        prompt(p);
        int c = in_.readCharacter();
        in_.discard();
        return static_cast<char>(c);
    }
    // `word` keeps its text at end of input before a word.
    void getStringV1(const char *p, std::string &word) {
        prompt(p);
        scanWord(in_, word);
        in_.discard();
    }
    // The line, or nothing written with a size below 1.
    std::string getStringV2(const char *p, int size) {
        prompt(p);
        std::string line;
        int c = in_.readCharacter();
        while (c != '\n' && c != kEof && line.size() + 1 < toSize(size)) {
            line += static_cast<char>(c);
            c = in_.readCharacter();
        }
        in_.discard();
        return line;
    }
    // The count; the items read go to `items`, one per item.
    int getArrayOfInts(int max, std::vector<int> &items) {
        std::string p =
            "Dose plithos stoixeiwn (max=" + std::to_string(max) + "):";
        int count = getInt(p.c_str());
        count = std::min(count, max);
        items.clear();
        if (count > mostItems_) {
            out_.tooLong = true;
            return count;
        }
        for (int i = 0; i < count; ++i) {
            std::string item = "Dose " + std::to_string(i + 1) + " item:";
            items.push_back(getInt(item.c_str()));
        }
        return count;
    }
    // getExpressionV1: the operator and the fields reached (others kept).
    int getExpressionV1(char *op, int fields[4]) {
        print(kExpressionPrompt);
        in_.discard();
        return readExpression(op, fields) ? 1 : 0;
    }
    void getExpressionV2(char *op, int fields[4]) {
        in_.discard();
        print(kExpressionPrompt);
        *op = 0;
        for (int i = 0; i < 4; ++i) {
            fields[i] = 0;
        }
        readExpression(op, fields);
    }

    static constexpr const char *kExpressionPrompt =
        "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ";

  private:
    static size_t toSize(int size) {
        return size < 0 ? 0 : static_cast<size_t>(size);
    }

    // " %d/%d  %d/%d" after the operator, then a discard.
    bool readExpression(char *op, int fields[4]) {
        int c = in_.readCharacter();
        *op = static_cast<char>(c);
        if (c == 'q' || c == 'Q' || c == kEof) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            if (i % 2 == 1 && !scanLiteral(in_, '/')) {
                break;
            }
            if (!scanInt(in_, &fields[i])) {
                break;
            }
        }
        in_.discard();
        return true;
    }

    Input in_;
    Outcome out_;
    int mostItems_;
};

// ---- The host's calls ----------------------------------------------------

// Runs one call as tests/plorn_host.c makes it (the same names and
// arguments) and appends its report line.
inline void runHostCall(Model &m, const std::string &call) {
    const size_t colon = call.find(':');
    const std::string name = call.substr(0, colon);
    const bool hasArg = colon != std::string::npos;
    const std::string arg = hasArg ? call.substr(colon + 1) : "";
    const char *prompt = hasArg ? arg.c_str() : nullptr;
    std::string line = "@ " + name + " ->";
    Input &in = m.input();
    if (name == "getInt") {
        line += " " + std::to_string(m.getInt(prompt));
    } else if (name == "getFloat") {
        line += " " + floatText(m.getFloat(prompt));
    } else if (name == "getChar") {
        line += " " + quotedChar(m.getChar(prompt));
    } else if (name == "getStringV1") {
        std::string word = "old";
        m.getStringV1(prompt, word);
        // The host shows the string up to its NUL: a NUL typed ends it.
        line += " " + quoted(word.c_str());
    } else if (name == "getStringV2") {
        int size = std::atoi(arg.c_str());
        size_t p = arg.find(':');
        std::string text = m.getStringV2(
            p == std::string::npos ? nullptr : arg.c_str() + p + 1, size);
        line += size < 1 ? " untouched" : " " + quoted(text.c_str());
    } else if (name == "getArrayOfInts") {
        int max = std::atoi(arg.c_str());
        std::vector<int> items;
        int count = m.getArrayOfInts(max, items);
        int shown = std::max(0, std::min(max, 16));
        line += " " + std::to_string(count) + " [";
        for (int i = 0; i < shown; ++i) {
            int v = i < static_cast<int>(items.size()) ? items[i] : -99;
            line += (i ? " " : "") + std::to_string(v);
        }
        line += "]";
    } else if (name == "getStringV1.null" || name == "getExpressionV1.null") {
        // A null word or output: the call returns at once, reading nothing.
        if (name == "getExpressionV1.null") {
            line += " 0";
        }
    } else if (name == "getStringV2.null") {
        // A null buffer with room for something returns at once; with a
        // size below 1 nothing is stored, and the call reads as ever.
        int size = std::atoi(arg.c_str());
        size_t p = arg.find(':');
        if (size < 1) {
            m.getStringV2(
                p == std::string::npos ? nullptr : arg.c_str() + p + 1, size);
        }
    } else if (name == "getArrayOfInts.null") {
        int max = std::atoi(arg.c_str());
        std::vector<int> items;
        line +=
            " " + std::to_string(max < 1 ? m.getArrayOfInts(max, items) : 0);
    } else if (name == "getExpressionV1" || name == "getExpressionV2") {
        char op = '?';
        int f[4] = {-99, -99, -99, -99};
        if (name == "getExpressionV1") {
            line += " " + std::to_string(m.getExpressionV1(&op, f));
        } else {
            m.getExpressionV2(&op, f);
        }
        line += " " + quotedChar(op);
        for (int v : f) {
            line += " " + std::to_string(v);
        }
    } else if (name == "sortIntArrayInc" || name == "sortIntArrayDec") {
        std::vector<int> values;
        for (const char *at = arg.c_str(); *at != '\0' && values.size() < 16;) {
            values.push_back(std::atoi(at));
            at += std::strcspn(at, ",");
            at += *at == ',';
        }
        if (name == "sortIntArrayInc") {
            std::sort(values.begin(), values.end());
        } else {
            std::sort(values.rbegin(), values.rend());
        }
        for (int v : values) {
            line += " " + std::to_string(v);
        }
    } else if (name == "sortStringArrayInc" || name == "sortStringArrayDec") {
        size_t p = arg.find(':');
        std::vector<std::string> rows;
        std::string list = p == std::string::npos ? "" : arg.substr(p + 1);
        for (size_t at = 0; at < list.size();) {
            size_t comma = list.find(',', at);
            if (comma == std::string::npos) {
                comma = list.size();
            }
            rows.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
        auto byBytes = [](const std::string &a, const std::string &b) {
            return std::strcmp(a.c_str(), b.c_str()) < 0;
        };
        std::sort(rows.begin(), rows.end(), byBytes);
        if (name == "sortStringArrayDec") {
            std::reverse(rows.begin(), rows.end());
        }
        for (const std::string &row : rows) {
            line += " " + quoted(row);
        }
        m.print(name == "sortStringArrayInc" ? "incremental_sort completed\n"
                                             : "decremental_sort completed \n");
    } else if (name == "compIntInc" || name == "compIntDec") {
        size_t comma = arg.find(',');
        int a = std::atoi(arg.c_str());
        int b =
            comma == std::string::npos ? 0 : std::atoi(arg.c_str() + comma + 1);
        int sign = (a > b) - (a < b);
        line += " " + std::to_string(name == "compIntInc" ? sign : -sign);
    } else if (name == "compare4inc" || name == "compare4dec") {
        size_t comma = arg.find(',');
        std::string a = arg.substr(0, comma);
        std::string b = comma == std::string::npos ? "" : arg.substr(comma + 1);
        int r = std::strcmp(a.c_str(), b.c_str());
        int sign = (r > 0) - (r < 0);
        line += " " + std::to_string(name == "compare4inc" ? sign : -sign);
    } else if (name == "hostLine" || name == "hostRest") {
        std::string text;
        int c;
        while (text.size() < 4096 && (c = in.getc()) != kEof) {
            text += static_cast<char>(c);
            if (c == '\n' && name == "hostLine") {
                break;
            }
        }
        line += " " + quoted(text);
    } else if (name == "hostChar") {
        int c = in.getc();
        line += " " + std::to_string(c);
    } else if (name == "hostUngetc") {
        line += " " + std::to_string(in.ungetc(std::atoi(arg.c_str()) & 0xff));
    } else if (name == "rawRest") {
        line += " " + quoted(in.rawRest(4096));
    } else if (name == "unload") {
        line = "@ unload";
    } else {
        line += " unknown call";
    }
    m.outcome().report.push_back(line);
    m.outcome().outputAfter.push_back(m.outcome().output.size());
    if (in.stalled()) {
        m.outcome().stalled = true;
    }
}

inline Outcome runCalls(Runtime runtime, Channel channel,
                        std::vector<Write> writes,
                        const std::vector<std::string> &calls,
                        int mostItems = kMostItems) {
    Model m(runtime, channel, std::move(writes), mostItems);
    for (const std::string &call : calls) {
        runHostCall(m, call);
        if (m.outcome().tooLong) {
            break;
        }
    }
    return m.outcome();
}

} // namespace plorn_model
