// The library on many host threads at once, in process. The sorts and
// comparators touch only caller memory, so threads sorting their own arrays
// never disturb one another. The reading operations share standard input
// with each other and with the host: their prompts and reads interleave, but
// every stream operation, the library's discard included, must stay atomic,
// so that a host thread pushing characters back with ungetc while another
// thread discards never corrupts the stream.
//
// Run under the sanitizer presets: AddressSanitizer reports a push-back
// buffer freed twice or written after it was freed, ThreadSanitizer a data
// race in the library or in these tests.
#include <plorn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Points a standard stream's descriptor somewhere else for the lifetime of
// the object, then puts it back.
class Redirect {
  public:
    Redirect(int fd, int to) : fd_(fd), saved_(dup(fd)) { dup2(to, fd); }
    ~Redirect() {
        dup2(saved_, fd_);
        close(saved_);
    }
    Redirect(const Redirect &) = delete;
    Redirect &operator=(const Redirect &) = delete;

  private:
    int fd_, saved_;
};

// ---- Sorting -------------------------------------------------------------

constexpr int kSortThreads = 16;

TEST(ThreadedSorting, ThreadsSortTheirOwnArraysAndShareTheComparators) {
    std::mt19937 random(8);
    std::vector<int> shared(2000);
    for (int &v : shared) {
        v = static_cast<int>(random());
    }
    shared[0] = INT_MIN;
    shared[1] = INT_MAX;
    std::vector<int> ascending = shared;
    std::sort(ascending.begin(), ascending.end());
    std::vector<int> descending(ascending.rbegin(), ascending.rend());

    const char rows[][8] = {"pear", "apple", "app", "Zebra", "", "\xe9t\xe9"};
    const char sortedRows[][8] = {"",      "Zebra", "app",
                                  "apple", "pear",  "\xe9t\xe9"};
    constexpr int kRows = sizeof rows / sizeof rows[0];
    constexpr int kRounds = 20;

    // The string sorts print their completion lines; each must arrive whole.
    char path[] = "/tmp/plorn-threads-XXXXXX";
    int out = mkstemp(path);
    ASSERT_GE(out, 0);
    unlink(path);

    std::atomic<int> wrong{0};
    {
        fflush(stdout);
        Redirect toFile(1, out);
        std::vector<std::thread> threads;
        for (int t = 0; t < kSortThreads; ++t) {
            threads.emplace_back([&] {
                for (int round = 0; round < kRounds; ++round) {
                    std::vector<int> inc = shared, dec = shared;
                    sortIntArrayInc(inc.data(), static_cast<int>(inc.size()));
                    sortIntArrayDec(dec.data(), static_cast<int>(dec.size()));
                    wrong += inc != ascending;
                    wrong += dec != descending;

                    // The comparators read the one array all threads share.
                    for (size_t i = 1; i < ascending.size(); ++i) {
                        int inc1 = compIntInc(&ascending[i - 1], &ascending[i]);
                        int dec1 = compIntDec(&ascending[i - 1], &ascending[i]);
                        wrong += inc1 > 0 || dec1 != -inc1;
                    }
                    for (int i = 1; i < kRows; ++i) {
                        int c = compare4inc(sortedRows[i - 1], sortedRows[i]);
                        wrong += c >= 0 || compare4dec(sortedRows[i - 1],
                                                       sortedRows[i]) <= 0;
                    }

                    char table[kRows][8];
                    std::memcpy(table, rows, sizeof table);
                    sortStringArrayInc(&table[0][0], kRows, 8);
                    wrong += std::memcmp(table, sortedRows, sizeof table) != 0;
                    sortStringArrayDec(&table[0][0], kRows, 8);
                    for (int i = 0; i < kRows; ++i) {
                        wrong += std::memcmp(table[i],
                                             sortedRows[kRows - 1 - i], 8) != 0;
                    }
                }
            });
        }
        for (std::thread &thread : threads) {
            thread.join();
        }
        fflush(stdout);
    }
    EXPECT_EQ(wrong.load(), 0);

    std::string printed;
    char chunk[4096];
    ssize_t got;
    lseek(out, 0, SEEK_SET);
    while ((got = read(out, chunk, sizeof chunk)) > 0) {
        printed.append(chunk, static_cast<size_t>(got));
    }
    close(out);
    int inc = 0, dec = 0, other = 0;
    for (size_t at = 0; at < printed.size();) {
        size_t end = printed.find('\n', at);
        std::string line = printed.substr(at, end - at);
        at = end == std::string::npos ? printed.size() : end + 1;
        if (line == "incremental_sort completed") {
            ++inc;
        } else if (line == "decremental_sort completed ") {
            ++dec;
        } else {
            ++other;
        }
    }
    EXPECT_EQ(inc, kSortThreads * kRounds);
    EXPECT_EQ(dec, kSortThreads * kRounds);
    EXPECT_EQ(other, 0);
}

// ---- Reading -------------------------------------------------------------

constexpr int kReaders = 4;
constexpr int kPushers = 3;
constexpr auto kStressTime = std::chrono::milliseconds(1500);

// Lines that every reading operation can take something from.
const char kFeed[] = "12 34\n"
                     "+ 1/4 2/4\n"
                     "  hello world\n"
                     "3.25 x\n"
                     "3 10 20 30\n"
                     "q\n"
                     "abcdefghijklmnopqrstuvwxyz\n";

// Keeps a pipe full until told to stop, without ever blocking for long, so
// that no reader waits at the end of the pipe while the others finish.
class Feeder {
  public:
    explicit Feeder(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Feeder() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }

  private:
    void run() {
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
        size_t at = 0;
        const size_t length = sizeof kFeed - 1;
        while (!stop_) {
            pollfd ready = {fd_, POLLOUT, 0};
            if (poll(&ready, 1, 10) <= 0) {
                continue;
            }
            ssize_t put = write(fd_, kFeed + at, length - at);
            if (put > 0) {
                at = (at + static_cast<size_t>(put)) % length;
            }
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One thread's turn through every reading operation, with exact-size heap
// buffers; counts what breaks a rule that holds however the threads
// interleave.
int readOnce(int turn) {
    int broken = 0;
    switch (turn % 8) {
    case 0:
        (void)getInt("i? ");
        break;
    case 1:
        (void)getFloat("f? ");
        break;
    case 2:
        (void)getChar("c? ");
        break;
    case 3: {
        char *word = static_cast<char *>(std::malloc(PLORN_WORD_CAPACITY));
        std::strcpy(word, "old");
        getStringV1("w? ", word);
        size_t length = strnlen(word, PLORN_WORD_CAPACITY);
        broken += length == PLORN_WORD_CAPACITY;
        broken += std::strpbrk(word, " \t\n") != nullptr;
        std::free(word);
        break;
    }
    case 4: {
        const int size = 8;
        char *line = static_cast<char *>(std::malloc(size));
        getStringV2("s? ", line, size);
        size_t length = strnlen(line, size);
        broken += length == size;
        broken += std::memchr(line, '\n', length) != nullptr;
        std::free(line);
        break;
    }
    case 5: {
        const int max = 3;
        int *values = static_cast<int *>(std::malloc(max * sizeof(int)));
        broken += getArrayOfInts(values, max) > max;
        std::free(values);
        break;
    }
    case 6: {
        char op = 0;
        int n1 = 0, d1 = 0, n2 = 0, d2 = 0;
        int status = getExpressionV1(&op, &n1, &d1, &n2, &d2);
        broken += status != 0 && status != 1;
        // End of input is EOF narrowed to char: -1, or 255 where char is
        // unsigned (64-bit ARM).
        broken += status == 0 && op != 'q' && op != 'Q' &&
                  op != static_cast<char>(EOF);
        break;
    }
    case 7:
        (void)getExpressionV2();
        break;
    }
    return broken;
}

TEST(ThreadedReading, DiscardsStayAtomicWhileTheHostPushesBack) {
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    int sink = open("/dev/null", O_WRONLY);
    ASSERT_GE(sink, 0);

    std::atomic<int> broken{0};
    std::atomic<long> calls{0}, pushes{0};
    fflush(stdout);
    {
        Redirect input(0, feed[0]);
        close(feed[0]);
        Redirect output(1, sink);
        clearerr(stdin);
        __fpurge(stdin);
        Feeder feeder(feed[1]);

        const auto deadline = Clock::now() + kStressTime;
        std::vector<std::thread> threads;
        for (int r = 0; r < kReaders; ++r) {
            threads.emplace_back([&, r] {
                for (int turn = r; Clock::now() < deadline; ++turn) {
                    broken += readOnce(turn);
                    ++calls;
                }
            });
        }
        // The host's own reads: take a character and push back a different
        // one, which makes the stream allocate its push-back buffer, the
        // buffer that a discard frees.
        for (int p = 0; p < kPushers; ++p) {
            threads.emplace_back([&] {
                while (Clock::now() < deadline) {
                    int c = getc(stdin);
                    if (c != EOF) {
                        ungetc(c == '#' ? '%' : '#', stdin);
                        ungetc('@', stdin);
                        (void)getc(stdin);
                        ++pushes;
                    }
                }
            });
        }
        for (std::thread &thread : threads) {
            thread.join();
        }
        fflush(stdout);
        __fpurge(stdin);
        clearerr(stdin);
    }
    close(sink);
    EXPECT_EQ(broken.load(), 0);
    EXPECT_GT(calls.load(), 0);
    EXPECT_GT(pushes.load(), 0);
    std::printf("%ld reading calls, %ld push-backs\n", calls.load(),
                pushes.load());
}

} // namespace
