// A null buffer, array, table or variable where a call would store
// something: the call returns at once on every C runtime, printing,
// reading, discarding, sorting and storing nothing, so the input the user
// typed is still there for the next call. Called in process, as a host
// linked at build time calls the library, with standard input a pipe.
#include <plorn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <stdio_ext.h>
#include <unistd.h>
#endif

namespace {

constexpr char kTyped[] = "12 3/4 first\n";

// Standard input made a pipe that holds `text` and then ends, the stream
// emptied of what an earlier test left.
void feedStandardInput(const char *text) {
    int fds[2];
#if defined(_WIN32)
    ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
    ASSERT_EQ(_write(fds[1], text, static_cast<unsigned>(std::strlen(text))),
              static_cast<int>(std::strlen(text)));
    _close(fds[1]);
    fflush(stdin); // msvcrt.dll empties an input stream's buffer so
    _dup2(fds[0], 0);
    _close(fds[0]);
#else
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], text, std::strlen(text)),
              static_cast<ssize_t>(std::strlen(text)));
    close(fds[1]);
    __fpurge(stdin);
    dup2(fds[0], 0);
    close(fds[0]);
#endif
    clearerr(stdin);
}

// What a call printed.
std::string printedBy(const std::function<void()> &call) {
    testing::internal::CaptureStdout();
    call();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The line the next reader meets: all of what was typed when nothing was
// read or discarded before it.
std::string nextLine() {
    char line[64] = "untouched";
    testing::internal::CaptureStdout();
    getStringV2(nullptr, line, sizeof line);
    (void)testing::internal::GetCapturedStdout();
    return line;
}

TEST(NullDestination, ReadingCallsReturnAtOnceAndLeaveTheInput) {
    char op = '?';
    int n1 = -9, d1 = -9, n2 = -9, d2 = -9;
    struct {
        const char *call;
        std::function<int()> run; // the result, where the call has one
        int result;
    } const cases[] = {
        {"getStringV1", [] { return getStringV1("w? ", nullptr), 0; }, 0},
        {"getStringV2", [] { return getStringV2("s? ", nullptr, 8), 0; }, 0},
        // A size of 1 still stores the terminating NUL.
        {"getStringV2 size 1", [] { return getStringV2("s? ", nullptr, 1), 0; },
         0},
        {"getArrayOfInts", [] { return getArrayOfInts(nullptr, 3); }, 0},
        {"getArrayOfInts max 1", [] { return getArrayOfInts(nullptr, 1); }, 0},
        {"getExpressionV1 op",
         [&] { return getExpressionV1(nullptr, &n1, &d1, &n2, &d2); }, 0},
        {"getExpressionV1 num1",
         [&] { return getExpressionV1(&op, nullptr, &d1, &n2, &d2); }, 0},
        {"getExpressionV1 den1",
         [&] { return getExpressionV1(&op, &n1, nullptr, &n2, &d2); }, 0},
        {"getExpressionV1 num2",
         [&] { return getExpressionV1(&op, &n1, &d1, nullptr, &d2); }, 0},
        {"getExpressionV1 den2",
         [&] { return getExpressionV1(&op, &n1, &d1, &n2, nullptr); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        feedStandardInput(kTyped);
        int result = -1;
        EXPECT_EQ(printedBy([&] { result = c.run(); }), "");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(nextLine(), "12 3/4 first");
    }
    // The variables that were there were left alone.
    EXPECT_EQ(op, '?');
    EXPECT_EQ(n1 + d1 + n2 + d2, -36);
}

TEST(NullDestination, NothingToStoreReadsAsBefore) {
    // A size or max below 1 stores nothing, so a null buffer or array is no
    // reason to stop: the call reads as it does with any buffer.
    feedStandardInput(kTyped);
    EXPECT_EQ(printedBy([] { getStringV2("s? ", nullptr, 0); }), "s? ");
    feedStandardInput("-2\n");
    int count = 0;
    EXPECT_EQ(printedBy([&] { count = getArrayOfInts(nullptr, 0); }),
              "Dose plithos stoixeiwn (max=0):");
    EXPECT_EQ(count, -2);
}

TEST(NullDestination, SortsOfANullArrayOrTableDoNothing) {
    EXPECT_EQ(printedBy([] { sortIntArrayInc(nullptr, 5); }), "");
    EXPECT_EQ(printedBy([] { sortIntArrayDec(nullptr, 5); }), "");
    // No rows in order, so no line that says they are.
    EXPECT_EQ(printedBy([] { sortStringArrayInc(nullptr, 3, 8); }), "");
    EXPECT_EQ(printedBy([] { sortStringArrayDec(nullptr, 3, 8); }), "");
    // No rows at all: the sort of none is complete, as with any table.
    EXPECT_EQ(printedBy([] { sortStringArrayInc(nullptr, 0, 8); }),
              "incremental_sort completed\n");
    EXPECT_EQ(printedBy([] { sortStringArrayDec(nullptr, 0, 8); }),
              "decremental_sort completed \n");
    EXPECT_EQ(printedBy([] { sortStringArrayInc(nullptr, 2, 0); }),
              "incremental_sort completed\n");
    EXPECT_EQ(printedBy([] { sortStringArrayDec(nullptr, 2, 0); }),
              "decremental_sort completed \n");
}

} // namespace
