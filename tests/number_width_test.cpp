// Numbers longer than the numeric conversions' width (4095 characters):
// read as several numbers, as the model says, on every C runtime; and the
// memory the C runtime holds for one conversion bounded however long the
// run of digits (glibc's scanf keeps a number's characters on the heap).
// Called in process, with standard input a pipe.
#include <plorn.h>

#include "model/reading_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <stdio_ext.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
constexpr auto kRuntime = plorn_model::Runtime::Msvcrt;
#else
constexpr auto kRuntime = plorn_model::Runtime::Glibc;
#endif

// Standard input made the read end of a new pipe, the stream emptied;
// returns the write end.
int newStandardInput() {
    int fds[2] = {-1, -1};
#if defined(_WIN32)
    EXPECT_EQ(_pipe(fds, 1 << 16, _O_BINARY), 0);
    fflush(stdin); // msvcrt.dll empties an input stream's buffer so
    _dup2(fds[0], 0);
    _close(fds[0]);
#else
    EXPECT_EQ(pipe(fds), 0);
    __fpurge(stdin);
    dup2(fds[0], 0);
    close(fds[0]);
#endif
    clearerr(stdin);
    return fds[1];
}

void writeAll(int fd, const char *text, size_t size) {
    size_t done = 0;
    while (done < size) {
#if defined(_WIN32)
        int put = _write(fd, text + done, static_cast<unsigned>(size - done));
#else
        ssize_t put = write(fd, text + done, size - done);
#endif
        ASSERT_GT(put, 0);
        done += static_cast<size_t>(put);
    }
}

void closeFd(int fd) {
#if defined(_WIN32)
    _close(fd);
#else
    close(fd);
#endif
}

// Each call on `input`, written at once, as the library reports it and as
// the model says, line for line.
void expectAsTheModelSays(const std::string &input,
                          const std::vector<std::string> &calls) {
    int feed = newStandardInput();
    writeAll(feed, input.data(), input.size());
    closeFd(feed);
    std::vector<std::string> got;
    testing::internal::CaptureStdout();
    for (const std::string &call : calls) {
        if (call == "getInt") {
            got.push_back("@ getInt -> " + std::to_string(getInt(nullptr)));
        } else if (call == "getFloat") {
            got.push_back("@ getFloat -> " +
                          plorn_model::floatText(getFloat(nullptr)));
        } else {
            Expression x = getExpressionV2();
            std::string line =
                "@ getExpressionV2 -> " + plorn_model::quotedChar(x.op);
            for (int v : {x.num1, x.den1, x.num2, x.den2}) {
                line += " " + std::to_string(v);
            }
            got.push_back(line);
        }
    }
    (void)testing::internal::GetCapturedStdout();
    plorn_model::Write all;
    all.text = input;
    const plorn_model::Outcome want = plorn_model::runCalls(
        kRuntime, plorn_model::Channel::Pipe, {all}, calls);
    EXPECT_EQ(got, want.report);
}

TEST(NumberWidth, ANumberPastTheWidthIsReadAsSeveral) {
    const std::string digits(4095, '7');
    // The width exactly, then one more digit: the second number is that
    // digit; a sign counts as a character of the number, blanks before it
    // do not.
    expectAsTheModelSays("  " + digits + "8 5\n",
                         {"getInt", "getInt", "getInt"});
    expectAsTheModelSays("-" + digits + "\n", {"getInt", "getInt"});
    expectAsTheModelSays(std::string(9000, '1') + "\n",
                         {"getInt", "getInt", "getInt"});
    expectAsTheModelSays("0." + std::string(5000, '5') + "e3 2\n",
                         {"getFloat", "getFloat", "getFloat"});
    // An expression's fractions, each numerator and denominator alike.
    expectAsTheModelSays("+ " + digits + "9/2 3/4\n", {"getExpressionV2"});
    expectAsTheModelSays("+ 1/" + digits + "9 3/4\n", {"getExpressionV2"});
}

TEST(NumberWidth, EveryPlausibleNumberConvertsWhole) {
    // 4095 characters: the longest line a terminal takes, and longer than
    // any exact decimal of a float or a double.
    expectAsTheModelSays(std::string(4094, '0') + "7 -" +
                             std::string(4094, '0') + " 9\n",
                         {"getInt", "getInt", "getInt"});
    expectAsTheModelSays("1." + std::string(4093, '0') + " 2.5\n",
                         {"getFloat", "getFloat"});
}

#if !defined(_WIN32)
// The process's peak resident size, in KiB.
long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(NumberWidth, ALongRunOfDigitsCostsNoMemory) {
    // 10^7 digits on one line: read 4095 at a time, they never make the C
    // runtime hold more than one number's characters (without the width,
    // glibc's scanf holds all of them, 10 MB and more).
    constexpr size_t kDigits = 10000000;
    int feed = newStandardInput();
    std::thread writer([feed] {
        const std::string chunk(1 << 16, '3');
        for (size_t sent = 0; sent < kDigits; sent += chunk.size()) {
            writeAll(feed, chunk.data(),
                     std::min(chunk.size(), kDigits - sent));
        }
        writeAll(feed, "\n", 1);
        closeFd(feed);
    });
    const long before = peakKiB();
    testing::internal::CaptureStdout();
    int numbers = 0;
    while (getInt(nullptr) != 0 && !feof(stdin)) {
        ++numbers;
    }
    (void)testing::internal::GetCapturedStdout();
    writer.join();
    EXPECT_EQ(numbers, static_cast<int>((kDigits + 4094) / 4095));
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks, each conversion's among them, in
    // its quarantine: there the resident size says nothing of this.
    (void)before;
#else
    EXPECT_LT(peakKiB() - before, 2048);
#endif
}
#endif

} // namespace
