// libplorn for C++: a header-only wrapper over plorn.h (C++20).
//
// The functions of namespace plorn call the C exports of the same meaning
// and do exactly what plorn.h says of them (what they print, read, discard
// and leave pending); they only take C++ types: prompts as std::string or
// C strings, reads returned as std::string and std::vector, sorts over
// std::span. The C functions stay available under their own names, and
// in namespace plorn::raw: the C contract, unchecked.
//
// Misuse throws before the library is called: std::invalid_argument for a
// negative size or count, a table that is not whole rows, a row without a
// NUL, or a std::string prompt or string to compare that holds a NUL;
// std::length_error for a span or table of more elements than a C int
// counts. An argument of another arithmetic or enumeration type than int
// where the C function takes an int (long, size_t, char, bool, double)
// does not compile: nothing is narrowed or truncated. A buffer the caller
// sizes (get_string_v2's size, get_array_of_ints' max) is allocated before
// the call: one that cannot be had throws std::bad_alloc; its pages cost
// memory only as the read fills them.
//
// Nothing the library is handed outlives the call: a Prompt keeps its own
// copy of the text, and the pointers passed are never null (an empty span
// or table is passed as a pointer to a byte of the wrapper's own).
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
#include <climits>
#include <concepts>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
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

// Every C function as plorn.h declares it: nothing is checked.
namespace raw {
using ::compare4dec;
using ::compare4inc;
using ::compIntDec;
using ::compIntInc;
using ::getArrayOfInts;
using ::getChar;
using ::getExpressionV1;
using ::getExpressionV2;
using ::getFloat;
using ::getInt;
using ::getStringV1;
using ::getStringV2;
using ::sortIntArrayDec;
using ::sortIntArrayInc;
using ::sortStringArrayDec;
using ::sortStringArrayInc;
} // namespace raw

namespace detail {
// A number of another type than int (an integer, a bool, a character, a
// floating-point value or an enumeration): refused where C takes an int,
// so that nothing is narrowed or truncated on the way.
template <class T>
concept OtherNumber = (std::is_arithmetic_v<T> ||
                       std::is_enum_v<T>)&&!std::same_as<T, int>;

// A pointer to hand the library for a span: never null, so that an empty
// one reads and sorts as the C function does for a count of 0, whatever the
// library does with a null pointer.
template <class T> T *nonNull(std::span<T> items) {
    static T none{};
    return items.data() != nullptr ? items.data() : &none;
}

inline const char *withoutNul(const std::string &text, const char *what) {
    if (text.find('\0') != std::string::npos) {
        throw std::invalid_argument(std::string("plorn: ") + what +
                                    " holds a NUL");
    }
    return text.c_str();
}

inline int countOf(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("plorn: more elements than an int counts");
    }
    return static_cast<int>(size);
}

inline int sizeOf(int size, const char *what) {
    if (size < 0) {
        throw std::invalid_argument(std::string("plorn: ") + what +
                                    " is negative");
    }
    return size;
}
} // namespace detail

// The size of getStringV1's buffer: a word is at most WORD_CAPACITY - 1
// bytes.
inline constexpr std::size_t WORD_CAPACITY = PLORN_WORD_CAPACITY;

// What get_char returns, and Expression::op holds, at end of input.
inline constexpr char END_OF_INPUT = static_cast<char>(EOF);

// A prompt: a C string, a std::string or none (nullptr prints nothing).
// It keeps a copy of the text, so a Prompt made from a temporary string
// may be kept and used later. A std::string holding a NUL throws
// std::invalid_argument.
class Prompt {
  public:
    Prompt(const char *text = nullptr)
        : text_(text != nullptr ? text : ""), given_(text != nullptr) {}
    Prompt(std::string text) : text_(std::move(text)), given_(true) {
        detail::withoutNul(text_, "a prompt");
    }
    // Valid as long as this Prompt is.
    const char *c_str() const { return given_ ? text_.c_str() : nullptr; }

  private:
    std::string text_;
    bool given_;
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

// The line, blanks included, at most size - 1 bytes of it (none with 0).
// A negative size throws std::invalid_argument; a buffer of size bytes
// that cannot be allocated, std::bad_alloc.
inline std::string get_string_v2(Prompt prompt, int size) {
    detail::sizeOf(size, "a size");
    auto buffer = std::make_unique_for_overwrite<char[]>(
        size > 0 ? static_cast<std::size_t>(size) : 1);
    buffer[0] = '\0';
    ::getStringV2(prompt.c_str(), buffer.get(), size);
    return buffer.get();
}
template <detail::OtherNumber T>
std::string get_string_v2(Prompt prompt, T size) = delete;

// Reads a count (capped at values.size()) and that many ints into values;
// returns the part of values that was read (empty when the count is zero or
// less).
inline std::span<int> get_array_of_ints(std::span<int> values) {
    int count = ::getArrayOfInts(detail::nonNull(values),
                                 detail::countOf(values.size()));
    return values.first(count > 0 ? static_cast<std::size_t>(count) : 0);
}

// As above, into a vector of at most max ints. A negative max throws
// std::invalid_argument; room for max ints that cannot be allocated,
// std::bad_alloc (the room is taken before the count is read, but costs
// memory only as far as ints are read into it).
inline std::vector<int> get_array_of_ints(int max) {
    const auto room = static_cast<std::size_t>(detail::sizeOf(max, "max"));
    // One int at least: the library is never handed an empty allocation.
    auto buffer = std::make_unique_for_overwrite<int[]>(room > 0 ? room : 1);
    std::span<int> read = get_array_of_ints(std::span<int>(buffer.get(), room));
    return {read.begin(), read.end()};
}
template <detail::OtherNumber T>
std::vector<int> get_array_of_ints(T max) = delete;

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
template <class A, class B>
requires detail::OtherNumber<A> || detail::OtherNumber<B>
int comp_int_inc(A a, B b) = delete;
template <class A, class B>
requires detail::OtherNumber<A> || detail::OtherNumber<B>
int comp_int_dec(A a, B b) = delete;

// strcmp of the two strings; one holding a NUL throws
// std::invalid_argument.
inline int compare4_inc(const std::string &a, const std::string &b) {
    return ::compare4inc(detail::withoutNul(a, "a string to compare"),
                         detail::withoutNul(b, "a string to compare"));
}
inline int compare4_dec(const std::string &a, const std::string &b) {
    return ::compare4dec(detail::withoutNul(a, "a string to compare"),
                         detail::withoutNul(b, "a string to compare"));
}

inline void sort_int_array_inc(std::span<int> values) {
    ::sortIntArrayInc(detail::nonNull(values), detail::countOf(values.size()));
}
inline void sort_int_array_dec(std::span<int> values) {
    ::sortIntArrayDec(detail::nonNull(values), detail::countOf(values.size()));
}

namespace detail {
// The number of rows of `width` bytes in table, each of which must hold a
// NUL, or the C sort would read past the table.
inline int rowsOf(std::span<const char> table, std::size_t width) {
    if (width == 0 || table.size() % width != 0) {
        throw std::invalid_argument(
            "plorn: a table's size must be a multiple of its row width");
    }
    int rows = countOf(table.size() / width);
    countOf(width);
    for (std::size_t at = 0; at < table.size(); at += width) {
        if (std::memchr(table.data() + at, '\0', width) == nullptr) {
            throw std::invalid_argument("plorn: a row holds no NUL");
        }
    }
    return rows;
}
} // namespace detail

// A table of rows of `width` bytes, each holding a NUL-terminated string,
// sorted in place; whole rows move. The sorts print their completion line.
// A width of 0, a size that is not whole rows or a row without a NUL
// throws std::invalid_argument.
inline void sort_string_array_inc(std::span<char> table, std::size_t width) {
    ::sortStringArrayInc(detail::nonNull(table), detail::rowsOf(table, width),
                         static_cast<int>(width));
}
inline void sort_string_array_dec(std::span<char> table, std::size_t width) {
    ::sortStringArrayDec(detail::nonNull(table), detail::rowsOf(table, width),
                         static_cast<int>(width));
}

// The same over char table[N][W] ...
template <std::size_t N, std::size_t W>
void sort_string_array_inc(char (&table)[N][W]) {
    sort_string_array_inc(std::span<char>(&table[0][0], N * W), W);
}
template <std::size_t N, std::size_t W>
void sort_string_array_dec(char (&table)[N][W]) {
    sort_string_array_dec(std::span<char>(&table[0][0], N * W), W);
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
