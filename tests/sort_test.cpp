// The comparators and sorts, called in process through the import library
// or the shared object, as a host linked at build time calls them.
#include <plorn.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Compares instead of subtracting, so -7 gives 0 - 1 = -1 and INT_MIN gives -1 too. The string
// comparators are checked through it, since only the sign of their result is fixed by the table.
int sign(int v) { return (v > 0) - (v < 0); }

// The extreme pairs are here because a comparator that subtracts would go wrong on them: INT_MIN -
// INT_MAX is -4294967295, which does not fit in an int and would typically wrap to 1, the opposite
// sign.
TEST(IntComparators, OrderSignedValuesWithoutOverflow) {
    struct {
        int a, b, inc;
    } const cases[] = {
        {1, 2, -1},
        {2, 1, 1},
        {-1, 1, -1},
        {7, 7, 0},
        {INT_MIN, INT_MAX, -1},
        {INT_MAX, INT_MIN, 1},
        {INT_MIN, 1, -1},
        {INT_MAX, -1, 1},
        {INT_MIN, INT_MIN, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        // The int comparators must return exactly -1, 0 or 1, so their results are compared
        // without sign().
        EXPECT_EQ(compIntInc(&c.a, &c.b), c.inc);
        EXPECT_EQ(compIntDec(&c.a, &c.b), -c.inc);
    }
    // Both arguments are the same address here, while the {7, 7} row compares equal values held in
    // two objects.
    int same = 5;
    EXPECT_EQ(compIntInc(&same, &same), 0);
    EXPECT_EQ(compIntDec(&same, &same), 0);
}

TEST(StringComparators, CompareBytesAsUnsignedValues) {
    struct {
        const char *a, *b;
        int inc;
    } const cases[] = {
        {"apple", "pear", -1},
        {"pear", "apple", 1},
        {"app", "apple", -1},
        {"apple", "apple", 0},
        {"", "a", -1},
        {"Zebra", "apple", -1},
        // 0x80 and above sort after ASCII: bytes compare as unsigned.
        {"\x80", "z", 1},
        {"a\xff", "a\x01", 1},
        {"\xe9t\xe9", "ete", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(sign(compare4inc(c.a, c.b)), c.inc);
        EXPECT_EQ(sign(compare4dec(c.a, c.b)), -c.inc);
        // The two directions must mirror each other in magnitude as well as in sign.
        EXPECT_EQ(compare4dec(c.a, c.b), -compare4inc(c.a, c.b));
    }
}

using Ints = std::vector<int>;

TEST(IntSorts, SortInPlaceBothWays) {
    struct {
        Ints input, inc, dec;
    } const cases[] = {
        {{3, -1, 2, -1}, {-1, -1, 2, 3}, {3, 2, -1, -1}},
        {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}},
        {{0, INT_MIN, -7, INT_MAX, 7, 0},
         {INT_MIN, -7, 0, 0, 7, INT_MAX},
         {INT_MAX, 7, 0, 0, -7, INT_MIN}},
        {{42}, {42}, {42}},
    };
    for (const auto &c : cases) {
        // The sorts work in place, so each gets its own copy and the descending one also starts
        // from the unsorted input.
        Ints inc = c.input, dec = c.input;
        sortIntArrayInc(inc.data(), static_cast<int>(inc.size()));
        sortIntArrayDec(dec.data(), static_cast<int>(dec.size()));
        EXPECT_EQ(inc, c.inc);
        EXPECT_EQ(dec, c.dec);
    }
}

TEST(IntSorts, CountBelowOneSortsNothing) {
    // A negative count turned into an unsigned size would become huge, so -1 and INT_MIN check
    // that it is stopped before that.
    for (int count : {0, -1, INT_MIN}) {
        Ints values = {3, 2, 1};
        sortIntArrayInc(values.data(), count);
        sortIntArrayDec(values.data(), count);
        EXPECT_EQ(values, (Ints{3, 2, 1})) << "count " << count;
    }
}

// A table of fixed-width rows, each a NUL-terminated string padded with a
// marker so that a sort that moves less than a whole row shows.
class StringTable {
  public:
    // Each string plus its NUL must fit in width, which must be above zero: the copy below is
    // bounded by the string, not by the row. With width 8, "app" is stored as app, NUL and four
    // markers.
    StringTable(std::vector<std::string> rows, int width) : width_(width) {
        bytes_.assign(rows.size() * static_cast<size_t>(width), '#');
        for (size_t i = 0; i < rows.size(); ++i) {
            std::memcpy(&bytes_[i * width_], rows[i].c_str(),
                        rows[i].size() + 1);
        }
    }
    char *data() { return bytes_.data(); }
    int count() const { return static_cast<int>(bytes_.size() / width_); }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (size_t at = 0; at < bytes_.size(); at += width_) {
            // Pointer and length are given so that the copy runs past the NUL and the markers are
            // compared too.
            out.emplace_back(&bytes_[at], width_);
        }
        return out;
    }

  private:
    size_t width_;
    std::string bytes_;
};

// Must build the same layout as the StringTable constructor, because expected rows are compared
// with rows() byte for byte.
std::string padded(std::string text, int width) {
    text.push_back('\0');
    text.resize(static_cast<size_t>(width), '#');
    return text;
}

// Runs a string sort and returns what it printed.
template <typename Sort> std::string printed(Sort sort) {
    testing::internal::CaptureStdout();
    sort();
    // Pushes out text still in the stdio buffer so that it lands in this capture.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Byte order puts "Zebra" first, as 'Z' (0x5A) is below 'a' (0x61), and "app" before "apple", as
// its NUL is below 'l'.
TEST(StringSorts, SortWholeRowsAndReportCompletion) {
    const int w = 8;
    StringTable inc({"pear", "apple", "app", "Zebra"}, w);
    EXPECT_EQ(printed([&] { sortStringArrayInc(inc.data(), inc.count(), w); }),
              "incremental_sort completed\n");
    EXPECT_EQ(inc.rows(), (std::vector<std::string>{
                              padded("Zebra", w), padded("app", w),
                              padded("apple", w), padded("pear", w)}));

    StringTable dec({"pear", "apple", "app", "Zebra"}, w);
    // The blank before the newline is part of the expected text; the ascending message has none.
    EXPECT_EQ(printed([&] { sortStringArrayDec(dec.data(), dec.count(), w); }),
              "decremental_sort completed \n");
    EXPECT_EQ(dec.rows(),
              (std::vector<std::string>{padded("pear", w), padded("apple", w),
                                        padded("app", w), padded("Zebra", w)}));
}

// Covers counts with nothing to order (0, 1, negative) and, with two real rows, widths that cannot
// describe a row (0, -1).
TEST(StringSorts, NothingToSortStillReportsCompletion) {
    StringTable table({"b", "a"}, 4);
    // One table serves all the cases, so this snapshot is what it must still equal after each.
    const auto before = table.rows();
    struct {
        int count, width;
    } const cases[] = {{0, 4}, {1, 4}, {-3, 4}, {2, 0}, {2, -1}, {INT_MIN, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " rows of " +
                     std::to_string(c.width));
        EXPECT_EQ(printed([&] {
                      sortStringArrayInc(table.data(), c.count, c.width);
                  }),
                  "incremental_sort completed\n");
        EXPECT_EQ(printed([&] {
                      sortStringArrayDec(table.data(), c.count, c.width);
                  }),
                  "decremental_sort completed \n");
        EXPECT_EQ(table.rows(), before);
    }
}

} // namespace
