// Tests of plorn.hpp: the overloads and the conversions it adds over the C
// functions. Each reading case gives standard input the contents of a file
// of its own; the prompts go to standard output and are not checked here
// (the session on a terminal checks them).
#include "plorn.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#if defined(__ELF__)
#include <dlfcn.h>

namespace {

// The pointers the wrapper last handed the C functions that write through
// them or sort in place: on ELF platforms this program's own definitions of
// those functions come first, record the pointer and call the library's.
const void *lastPointerHanded = nullptr;

} // namespace

#define PLORN_PASS_THROUGH(name, params, args, pointer)                        \
    extern "C" auto name params {                                              \
        lastPointerHanded = pointer;                                           \
        using Real = decltype(&name);                                          \
        static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, #name));    \
        return real args;                                                      \
    }
PLORN_PASS_THROUGH(getArrayOfInts, (int *values, int max)->int, (values, max),
                   values)
PLORN_PASS_THROUGH(getStringV2, (const char *p, char *buffer, int size)->void,
                   (p, buffer, size), buffer)
PLORN_PASS_THROUGH(sortIntArrayInc, (int *values, int count)->void,
                   (values, count), values)
PLORN_PASS_THROUGH(sortIntArrayDec, (int *values, int count)->void,
                   (values, count), values)
PLORN_PASS_THROUGH(sortStringArrayInc, (char *table, int count, int w)->void,
                   (table, count, w), table)
PLORN_PASS_THROUGH(sortStringArrayDec, (char *table, int count, int w)->void,
                   (table, count, w), table)
#undef PLORN_PASS_THROUGH
#endif

namespace {

class Wrapper : public testing::Test {
  protected:
    // Makes `text` all of standard input.
    void typed(const std::string &text) {
        std::FILE *file = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        ASSERT_NE(std::freopen(path_.c_str(), "rb", stdin), nullptr);
    }
    void TearDown() override { std::remove(path_.c_str()); }

  private:
    std::string path_ =
        testing::TempDir() + "plorn_cpp_input_" +
        testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(Wrapper, ArrayOfIntsIsCutToTheCountRead) {
    struct Case {
        const char *input;
        int max;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"3 10 -20 30 40\n", 5, {10, -20, 30}},
        {"9 1 2\n", 2, {1, 2}},
        {"0\n", 5, {}},
        {"-4\n", 5, {}},
        {"5\n", 0, {}},
    };
    for (const Case &c : cases) {
        typed(c.input);
        EXPECT_EQ(plorn::get_array_of_ints(c.max), c.expected) << c.input;
    }
    std::array<int, 4> values{-1, -1, -1, -1};
    typed("2 7 8\n");
    std::span<int> read = plorn::get_array_of_ints(values);
    EXPECT_EQ(read.data(), values.data());
    EXPECT_EQ(std::vector<int>(read.begin(), read.end()),
              (std::vector<int>{7, 8}));
    EXPECT_EQ(values[2], -1);
}

TEST_F(Wrapper, StringsAreBoundedByTheirSize) {
    typed("  hello world\n");
    EXPECT_EQ(plorn::get_string_v1(std::string("w? ")), "hello");
    typed(std::string(300, 'x') + "\n");
    EXPECT_EQ(plorn::get_string_v1(), std::string(255, 'x'));
    typed("");
    EXPECT_EQ(plorn::get_string_v1(), "");
    const std::pair<int, const char *> sizes[] = {
        {12, "Ada Lovelac"}, {40, "Ada Lovelace"}, {1, ""}, {0, ""}};
    for (auto [size, expected] : sizes) {
        typed("Ada Lovelace\n");
        EXPECT_EQ(plorn::get_string_v2(nullptr, size), expected) << size;
    }
}

TEST_F(Wrapper, ExpressionsFillTheCallersRecord) {
    typed("+ 1/4 2/4\n");
    plorn::Expression e{'?', 9, 9, 9, 9};
    EXPECT_EQ(plorn::get_expression_v1(e), 1);
    EXPECT_EQ((std::array{e.op == '+', e.num1 == 1, e.den1 == 4, e.num2 == 2,
                          e.den2 == 4}),
              (std::array{true, true, true, true, true}));
    // Fields the input does not reach keep their values.
    typed("* 5/\n");
    e = {'?', 9, 9, 9, 9};
    EXPECT_EQ(plorn::get_expression_v1(e), 1);
    EXPECT_EQ((std::array{e.num1, e.den1, e.num2, e.den2}),
              (std::array{5, 9, 9, 9}));
    typed("");
    EXPECT_EQ(plorn::get_expression_v1(e), 0);
    EXPECT_EQ(e.op, plorn::END_OF_INPUT);

    typed("- -2147483648/3 7/2147483647\n");
    plorn::Expression v2 = plorn::get_expression_v2();
    EXPECT_EQ((std::array{v2.num1, v2.den1, v2.num2, v2.den2}),
              (std::array{-2147483647 - 1, 3, 7, 2147483647}));
    EXPECT_EQ(v2.op, '-');
}

// A Prompt keeps its text: one made from a temporary string (longer than
// any short-string buffer, so that it lives on the heap) and used later
// reads no freed memory (AddressSanitizer sees the C runtime's read of it).
TEST_F(Wrapper, APromptOutlivesTheStringItWasMadeFrom) {
    plorn::Prompt kept(std::string("a prompt kept after its string: ") +
                       std::string(40, '>'));
    plorn::Prompt none;
    EXPECT_EQ(none.c_str(), nullptr);
    typed("41\n");
    EXPECT_EQ(plorn::get_int(kept), 41);
}

TEST_F(Wrapper, ScalarsTakeEitherKindOfPrompt) {
    typed("-17\n");
    EXPECT_EQ(plorn::get_int("n? "), -17);
    typed("2.5\n");
    EXPECT_EQ(plorn::get_float(std::string("f? ")), 2.5f);
    typed("yes\n");
    EXPECT_EQ(plorn::get_char(), 'y');
    typed("");
    EXPECT_EQ(plorn::get_char(), plorn::END_OF_INPUT);
}

TEST(WrapperSorts, IntsAndComparators) {
    std::vector<int> values{3, -1, 2, -2147483647 - 1, 2147483647};
    plorn::sort_int_array_dec(values);
    EXPECT_EQ(values,
              (std::vector<int>{2147483647, 3, 2, -1, -2147483647 - 1}));
    plorn::sort_int_array_inc(std::span(values).first(3));
    EXPECT_EQ(values,
              (std::vector<int>{2, 3, 2147483647, -1, -2147483647 - 1}));
    EXPECT_EQ(plorn::comp_int_inc(2147483647, -2147483647 - 1), 1);
    EXPECT_EQ(plorn::comp_int_dec(1, 2), 1);
    EXPECT_EQ(plorn::comp_int_inc(2, 2), 0);
    EXPECT_LT(plorn::compare4_inc("apple", "apricot"), 0);
    EXPECT_GT(plorn::compare4_inc("\xc3\xa9", "z"), 0); // unsigned bytes
    EXPECT_GT(plorn::compare4_dec("apple", "apricot"), 0);
}

TEST(WrapperSorts, EveryKindOfTableSortsWholeRows) {
    std::vector<std::array<char, 8>> rows = {{"pear"}, {"apple"}, {"fig"}};
    plorn::sort_string_array_inc(rows);
    EXPECT_STREQ(rows[0].data(), "apple");
    EXPECT_STREQ(rows[2].data(), "pear");

    char table[3][6] = {"fig", "kiwi", "date"};
    plorn::sort_string_array_dec(table);
    EXPECT_STREQ(table[0], "kiwi");
    EXPECT_STREQ(table[2], "date");

    std::array<char, 12> flat{'b', 0, 0, 0, 'c', 0, 0, 0, 'a', 0, 0, 0};
    plorn::sort_string_array_inc(flat, 4);
    EXPECT_EQ(std::string(flat.data(), flat.size()),
              std::string("a\0\0\0b\0\0\0c\0\0\0", 12));

    std::vector<std::array<char, 8>> none;
    plorn::sort_string_array_dec(none); // prints its line, sorts nothing
    EXPECT_THROW(plorn::sort_string_array_inc(flat, 5), std::invalid_argument);
    EXPECT_THROW(plorn::sort_string_array_inc(flat, 0), std::invalid_argument);
}

// Misuse throws before the library is called, each case the exception
// plorn.hpp names; built with AddressSanitizer, a check that let a call
// through shows as an overrun too. Standard input is empty, so a read that
// got through would not wait.
TEST_F(Wrapper, MisuseThrowsItsDocumentedException) {
    struct Case {
        const char *what;
        std::function<void()> call;
    };
    std::array<char, 8> letters;
    letters.fill('x');
    std::array<char, 8> lastRowWithoutNul{'a', 0, 0, 0, 'b', 'c', 'd', 'e'};
    std::vector<std::array<char, 4>> rows(
        2, std::array<char, 4>{'a', 'b', 'c', 'd'});
    std::array<std::array<char, 4>, 2> fixedRows{};
    fixedRows[1].fill('z');
    char cTable[2][3] = {{'a', 0, 0}, {'b', 'c', 'd'}};
    const Case cases[] = {
        {"get_string_v2, negative size",
         [] { plorn::get_string_v2(nullptr, -3); }},
        {"get_string_v2, -(2^32) + 200",
         [] { plorn::get_string_v2("p> ", INT_MIN + 200); }},
        {"get_array_of_ints, negative max",
         [] { plorn::get_array_of_ints(-1); }},
        {"a std::string prompt holding a NUL",
         [] { plorn::get_int(std::string("a\0b", 3)); }},
        {"compare4_inc of a string holding a NUL",
         [] { plorn::compare4_inc(std::string("a\0", 2), "a"); }},
        {"compare4_dec of a string holding a NUL",
         [] { plorn::compare4_dec("a", std::string("\0", 1)); }},
        {"span rows without a NUL, ascending",
         [&] { plorn::sort_string_array_inc(letters, 4); }},
        {"span rows without a NUL, descending",
         [&] { plorn::sort_string_array_dec(letters, 4); }},
        {"the last span row without a NUL",
         [&] { plorn::sort_string_array_inc(lastRowWithoutNul, 4); }},
        {"std::array rows without a NUL, ascending",
         [&] { plorn::sort_string_array_inc(rows); }},
        {"std::array rows without a NUL, descending",
         [&] { plorn::sort_string_array_dec(rows); }},
        {"a std::array of std::array rows, one without a NUL",
         [&] { plorn::sort_string_array_inc(fixedRows); }},
        {"char[N][W] rows without a NUL",
         [&] { plorn::sort_string_array_dec(cTable); }},
        {"a width that is not whole rows",
         [&] { plorn::sort_string_array_inc(letters, 3); }},
        {"a width of 0", [&] { plorn::sort_string_array_dec(letters, 0); }},
        {"a width past an int",
         [&] {
             plorn::sort_string_array_inc(
                 letters, static_cast<std::size_t>(INT_MAX) + 1);
         }},
    };
    typed("");
    for (const Case &c : cases) {
        EXPECT_THROW(c.call(), std::invalid_argument) << c.what;
    }
    EXPECT_EQ(std::string(&cTable[0][0], 6), std::string("a\0\0bcd", 6))
        << "the table was sorted nonetheless";
}

#if defined(__ELF__)
// Empty spans and tables reach the library as a pointer to something, never
// as null: what the C function does with null is not relied on.
TEST_F(Wrapper, EmptyOnesAreNeverHandedAsNull) {
    struct Case {
        const char *what;
        std::function<void()> call;
    };
    std::vector<int> noInts;
    std::vector<std::array<char, 4>> noRows;
    const Case cases[] = {
        {"get_array_of_ints(0)", [] { plorn::get_array_of_ints(0); }},
        {"get_array_of_ints(empty span)",
         [] { plorn::get_array_of_ints(std::span<int>{}); }},
        {"get_string_v2(size 0)", [] { plorn::get_string_v2(nullptr, 0); }},
        {"sort_int_array_inc(empty)",
         [&] { plorn::sort_int_array_inc(noInts); }},
        {"sort_int_array_dec(empty)",
         [&] { plorn::sort_int_array_dec(noInts); }},
        {"sort_string_array_inc(empty)",
         [&] { plorn::sort_string_array_inc(noRows); }},
        {"sort_string_array_dec(empty span, 4)",
         [] { plorn::sort_string_array_dec(std::span<char>{}, 4); }},
    };
    for (const Case &c : cases) {
        typed("");
        lastPointerHanded = nullptr;
        c.call();
        EXPECT_NE(lastPointerHanded, nullptr) << c.what;
    }
}
#endif

// Integers of other types than int do not convert silently where C takes
// an int.
template <class T>
concept IntArgumentsTaken = requires(T value) {
    plorn::comp_int_inc(value, 1);
    plorn::comp_int_dec(1, value);
    plorn::get_string_v2(nullptr, value);
    plorn::get_array_of_ints(value);
};
static_assert(IntArgumentsTaken<int>);
static_assert(!IntArgumentsTaken<long long>);
static_assert(!IntArgumentsTaken<unsigned>);
static_assert(!IntArgumentsTaken<std::size_t>);
static_assert(!IntArgumentsTaken<char>);
static_assert(!IntArgumentsTaken<bool>);
static_assert(!IntArgumentsTaken<double>);
static_assert(!IntArgumentsTaken<float>);
enum Colour { red };
static_assert(!IntArgumentsTaken<Colour>);

} // namespace
