// libplorn for C++: a header-only wrapper over plorn.h (C++20).
//
// The functions of namespace plorn call the C exports of the same meaning
// and do exactly what plorn.h says of them (what they print, read, discard
// and leave pending); they only take C++ types: prompts as std::string or
// C strings, reads returned as std::string and std::vector, sorts over
// std::span. The C functions stay available under their own names.
//
// Link the host with the module as for C: -lplorn (the import library
// libplorn.dll.a on Windows); the module is then found at run time by the
// platform's loader (rpath or LD_LIBRARY_PATH on Linux, the .exe's folder
// or PATH on Windows).
//
// The library prints through C's stdout. std::cout writes through the same
// buffer as long as std::ios::sync_with_stdio stays true (the default);
// a host that turns it off must flush std::cout before each call and call
// plorn::flush_c_stdout() before writing to std::cout.
#pragma once

#include <plorn.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#if defined(_WIN32) && (defined(_MSC_VER) || defined(_UCRT))
// For flush_c_stdout: GetModuleHandleA and GetProcAddress.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace plorn {

using Expression = ::Expression;

// The size of getStringV1's buffer: a word is at most WORD_CAPACITY - 1
// bytes.
inline constexpr std::size_t WORD_CAPACITY = PLORN_WORD_CAPACITY;

// What get_char returns, and Expression::op holds, at end of input.
inline constexpr char END_OF_INPUT = static_cast<char>(EOF);

// A prompt: a C string, a std::string or none (nullptr prints nothing).
// It only borrows the text for the duration of the call.
class Prompt {
  public:
    Prompt(const char *text = nullptr) : text_(text) {}
    Prompt(const std::string &text) : text_(text.c_str()) {}
    const char *c_str() const { return text_; }

  private:
    const char *text_;
};

// Flushes every C output stream, the library's prompts among them. A host
// built against another C runtime than the library's msvcrt.dll (Visual
// C++, mingw-w64 for the UCRT) has streams of its own: there the library's
// are flushed through msvcrt.dll's own fflush, as libplorn(3) shows.
inline void flush_c_stdout() {
#if defined(_WIN32) && (defined(_MSC_VER) || defined(_UCRT))
    if (HMODULE msvcrt = GetModuleHandleA("msvcrt.dll")) {
        if (FARPROC proc = GetProcAddress(msvcrt, "fflush")) {
            using Fflush = int(__cdecl *)(std::FILE *);
            reinterpret_cast<Fflush>(reinterpret_cast<void *>(proc))(nullptr);
        }
    }
#endif
    std::fflush(nullptr);
}

// ---- Reading ------------------------------------------------------------

inline int get_int(Prompt prompt = {}) { return ::getInt(prompt.c_str()); }

inline float get_float(Prompt prompt = {}) {
    return ::getFloat(prompt.c_str());
}

// One byte; END_OF_INPUT at end of input.
inline char get_char(Prompt prompt = {}) { return ::getChar(prompt.c_str()); }

// One word, at most WORD_CAPACITY - 1 bytes; "" at end of input.
inline std::string get_string_v1(Prompt prompt = {}) {
    std::array<char, WORD_CAPACITY> buffer{};
    ::getStringV1(prompt.c_str(), buffer.data());
    return buffer.data();
}

// The line, blanks included, at most size - 1 bytes of it.
inline std::string get_string_v2(Prompt prompt, int size) {
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 1,
                             '\0');
    ::getStringV2(prompt.c_str(), buffer.data(), size);
    return buffer.data();
}

// Reads a count (capped at values.size()) and that many ints into values;
// returns the part of values that was read (empty when the count is zero or
// less).
inline std::span<int> get_array_of_ints(std::span<int> values) {
    int count =
        ::getArrayOfInts(values.data(), static_cast<int>(values.size()));
    return values.first(count > 0 ? static_cast<std::size_t>(count) : 0);
}

// As above, into a vector of at most max ints.
inline std::vector<int> get_array_of_ints(int max) {
    std::vector<int> values(max > 0 ? static_cast<std::size_t>(max) : 0);
    values.resize(get_array_of_ints(std::span<int>(values)).size());
    return values;
}

// Reads an expression into e's fields (those the input does not reach
// keep their values); returns 1 when one was read, 0 for q, Q or end of
// input.
inline int get_expression_v1(Expression &e) {
    return ::getExpressionV1(&e.op, &e.num1, &e.den1, &e.num2, &e.den2);
}

inline Expression get_expression_v2() { return ::getExpressionV2(); }

// ---- Comparing and sorting ----------------------------------------------

inline int comp_int_inc(int a, int b) { return ::compIntInc(&a, &b); }
inline int comp_int_dec(int a, int b) { return ::compIntDec(&a, &b); }

inline int compare4_inc(const std::string &a, const std::string &b) {
    return ::compare4inc(a.c_str(), b.c_str());
}
inline int compare4_dec(const std::string &a, const std::string &b) {
    return ::compare4dec(a.c_str(), b.c_str());
}

inline void sort_int_array_inc(std::span<int> values) {
    ::sortIntArrayInc(values.data(), static_cast<int>(values.size()));
}
inline void sort_int_array_dec(std::span<int> values) {
    ::sortIntArrayDec(values.data(), static_cast<int>(values.size()));
}

namespace detail {
inline int rowsOf(std::span<char> table, std::size_t width) {
    if (width == 0 || table.size() % width != 0) {
        throw std::invalid_argument(
            "plorn: a table's size must be a multiple of its row width");
    }
    return static_cast<int>(table.size() / width);
}
} // namespace detail

// A table of rows of `width` bytes, each holding a NUL-terminated string,
// sorted in place; whole rows move. The sorts print their completion line.
inline void sort_string_array_inc(std::span<char> table, std::size_t width) {
    ::sortStringArrayInc(table.data(), detail::rowsOf(table, width),
                         static_cast<int>(width));
}
inline void sort_string_array_dec(std::span<char> table, std::size_t width) {
    ::sortStringArrayDec(table.data(), detail::rowsOf(table, width),
                         static_cast<int>(width));
}

// The same over char table[N][W] ...
template <std::size_t N, std::size_t W>
void sort_string_array_inc(char (&table)[N][W]) {
    ::sortStringArrayInc(&table[0][0], static_cast<int>(N),
                         static_cast<int>(W));
}
template <std::size_t N, std::size_t W>
void sort_string_array_dec(char (&table)[N][W]) {
    ::sortStringArrayDec(&table[0][0], static_cast<int>(N),
                         static_cast<int>(W));
}

// ... and over a contiguous range of rows of std::array<char, W>: a
// std::vector, std::array or std::span of them.
namespace detail {
template <class Row>
struct RowWidth : std::integral_constant<std::size_t, 0> {};
template <std::size_t W>
struct RowWidth<std::array<char, W>> : std::integral_constant<std::size_t, W> {
    static_assert(sizeof(std::array<char, W>) == W, "a row must be W bytes");
};
template <class Rows>
concept RowRange = std::ranges::contiguous_range<Rows> &&
    std::ranges::sized_range<Rows> &&
    (RowWidth<std::ranges::range_value_t<Rows>>::value > 0);

template <class Rows> std::span<char> bytesOf(Rows &rows) {
    constexpr std::size_t width =
        RowWidth<std::ranges::range_value_t<Rows>>::value;
    if (std::ranges::empty(rows)) {
        return {};
    }
    return {std::ranges::data(rows)->data(), std::ranges::size(rows) * width};
}
} // namespace detail

template <detail::RowRange Rows> void sort_string_array_inc(Rows &&rows) {
    sort_string_array_inc(
        detail::bytesOf(rows),
        detail::RowWidth<std::ranges::range_value_t<Rows>>::value);
}
template <detail::RowRange Rows> void sort_string_array_dec(Rows &&rows) {
    sort_string_array_dec(
        detail::bytesOf(rows),
        detail::RowWidth<std::ranges::range_value_t<Rows>>::value);
}

} // namespace plorn
