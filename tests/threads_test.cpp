// The library on many host threads at once, in process. The sorts and
// comparators touch only caller memory, so threads sorting their own arrays
// never disturb one another. The reading operations share standard input
// with each other and with the host: their prompts and reads interleave, but
// every stream operation, the library's discard and its look-ahead past a CR
// included, must stay atomic, so that a host thread pushing characters back
// with ungetc while another thread discards never corrupts the stream, and
// a host thread that holds the stream's lock (flockfile) sees nothing of the
// library until it lets go.
//
// The native build shows a missing lock by a result: a byte that only a host
// thread holding the lock ever puts into the stream reaches the library, or
// is taken from under that thread; or the library reads the device without
// the lock. Under the sanitizer presets AddressSanitizer reports a push-back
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

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif
#include <stdio_ext.h>
#include <unistd.h>

// The stream's lock as the library and this test take it, through these
// definitions (an executable's come before the C library's): each thread
// counts how deep it holds stdin's lock, and a read of standard input's
// device made without it is counted as a fault. The C library's own reads
// (a buffer refill under its lock) do not come here; the library's read of
// the byte after a CR does. ThreadSanitizer does not see the lock
// (flockfile is glibc's own lock, not a pthread mutex, and the C library is
// not instrumented): under it these also tell it what the lock orders, so
// that it sees every access of the library to stdin's fields under the lock
// as ordered, and reports one made without it.
thread_local int stdinLockDepth = 0;
std::atomic<long> readsWithoutTheLock{0};

template <typename F> F cLibrary(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

extern "C" void flockfile(FILE *stream) noexcept {
    static const auto lock = cLibrary<void (*)(FILE *)>("flockfile");
    lock(stream);
    stdinLockDepth += stream == stdin;
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(stream);
#endif
}

extern "C" void funlockfile(FILE *stream) noexcept {
    static const auto unlock = cLibrary<void (*)(FILE *)>("funlockfile");
    stdinLockDepth -= stream == stdin;
#if defined(__SANITIZE_THREAD__)
    __tsan_release(stream);
#endif
    unlock(stream);
}

extern "C" ssize_t read(int fd, void *buffer, size_t size) {
    static const auto readDevice =
        cLibrary<ssize_t (*)(int, void *, size_t)>("read");
    if (fd == 0 && stdinLockDepth == 0) {
        ++readsWithoutTheLock;
    }
    return readDevice(fd, buffer, size);
}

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
constexpr int kHolders = 2;
// The byte a holder pushes back under the stream's lock and takes again
// before it lets go; the feed never holds it.
constexpr char kHeld = '\x01';
constexpr auto kStressTime = std::chrono::milliseconds(1500);

// What the feeder writes, one piece per write, each read as one buffer load
// (below): lines that every reading operation can take something from, with
// line ends that make the library look past a CR. A CR LF split between two
// writes, a CR that ends a write and is followed by a letter (a lone CR),
// CRs in a row, CR LF whole: a CR that ends a load sends the library's
// look-ahead, and the discard after it, to the device under the stream's
// lock, while the host's threads push back on the same stream.
const char *const kPieces[] = {
    "12 34\r",
    "\n+ 1/4 2/4\r",
    "\r\n  hello world\r",
    "x\ra\rb\rc\r\r\rd\re\r",
    "\r",
    "3.25 x\r\n3 10 20 30\r",
    "\nq\r",
    "\r\rabcdefgh\r",
    "i\rj\r\nk\rl\rm\rn\ro\rp\r\n",
};

// Keeps a pipe of one page fed, one piece per write, until told to stop.
// The pipe holds one write at a time and a write waits until the last has
// been read whole, so each read of the library or the host takes one piece
// and a load ends where the piece does, at its CR. It never blocks for long,
// so that no reader waits at the end of the pipe while the others finish.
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
        fcntl(fd_, F_SETPIPE_SZ, 4096);
        size_t next = 0;
        while (!stop_) {
            pollfd ready = {fd_, POLLOUT, 0};
            if (poll(&ready, 1, 10) <= 0) {
                continue;
            }
            const char *piece = kPieces[next];
            if (write(fd_, piece, std::strlen(piece)) > 0) {
                next = (next + 1) % (sizeof kPieces / sizeof kPieces[0]);
            }
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The operations in turn: every one, and getChar and getStringV2, whose
// reads look past CRs and whose discards follow them, every other turn.
constexpr int kTurns[] = {0, 2, 1, 4, 2, 2, 3, 4, 4, 2, 5, 4, 6, 2, 7, 4};

// One thread's turn through the reading operations, with exact-size heap
// buffers; counts what breaks a rule that holds however the threads
// interleave.
int readOnce(int turn) {
    int broken = 0;
    switch (kTurns[turn % (sizeof kTurns / sizeof kTurns[0])]) {
    case 0:
        (void)getInt("i? ");
        break;
    case 1:
        (void)getFloat("f? ");
        break;
    case 2:
        broken += getChar("c? ") == kHeld;
        break;
    case 3: {
        char *word = static_cast<char *>(std::malloc(PLORN_WORD_CAPACITY));
        std::strcpy(word, "old");
        getStringV1("w? ", word);
        size_t length = strnlen(word, PLORN_WORD_CAPACITY);
        broken += length == PLORN_WORD_CAPACITY;
        broken += std::strpbrk(word, " \t\n") != nullptr;
        broken += std::memchr(word, kHeld, length) != nullptr;
        std::free(word);
        break;
    }
    case 4: {
        const int size = 32;
        char *line = static_cast<char *>(std::malloc(size));
        getStringV2("s? ", line, size);
        size_t length = strnlen(line, size);
        broken += length == size;
        broken += std::memchr(line, '\n', length) != nullptr;
        broken += std::memchr(line, kHeld, length) != nullptr;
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
        broken += op == kHeld;
        // End of input is EOF narrowed to char: -1, or 255 where char is
        // unsigned (64-bit ARM).
        broken += status == 0 && op != 'q' && op != 'Q' &&
                  op != static_cast<char>(EOF);
        break;
    }
    case 7:
        broken += getExpressionV2().op == kHeld;
        break;
    }
    return broken;
}

// One stream operation of the host with stdin's lock held around it: the
// lock the operation takes itself, taken where ThreadSanitizer sees it.
template <typename Operation> int withTheLock(Operation operation) {
    flockfile(stdin);
    int result = operation();
    funlockfile(stdin);
    return result;
}

// The host holding the stream's lock for a while, a byte of its own pushed
// back meanwhile, taken again before it lets go: a library operation that
// reads the stream without the lock can take that byte, one that discards
// without it can drop it. Returns whether the byte came back.
bool holdTheStream() {
    flockfile(stdin);
    bool kept = true;
    if (ungetc(kHeld, stdin) == kHeld) {
        for (volatile int spin = 0; spin < 2000; spin = spin + 1) {
        }
        kept = getc(stdin) == kHeld;
    }
    funlockfile(stdin);
    return kept;
}

TEST(ThreadedReading, DiscardsAndLookAheadsStayAtomicBesideTheHost) {
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    int sink = open("/dev/null", O_WRONLY);
    ASSERT_GE(sink, 0);

    std::atomic<int> broken{0};
    std::atomic<long> calls{0}, pushes{0}, holds{0};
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
        // buffer that a discard frees. Each takes the lock it takes anyway
        // once more, by name, so that ThreadSanitizer sees it too.
        for (int p = 0; p < kPushers; ++p) {
            threads.emplace_back([&] {
                while (Clock::now() < deadline) {
                    int c = withTheLock([] { return getc(stdin); });
                    if (c != EOF) {
                        withTheLock([c] {
                            return ungetc(c == '#' ? '%' : '#', stdin);
                        });
                        withTheLock([] { return ungetc('@', stdin); });
                        withTheLock([] { return getc(stdin); });
                        ++pushes;
                    }
                }
            });
        }
        for (int h = 0; h < kHolders; ++h) {
            threads.emplace_back([&] {
                while (Clock::now() < deadline) {
                    broken += !holdTheStream();
                    ++holds;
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
    EXPECT_EQ(readsWithoutTheLock.load(), 0)
        << "the library read standard input's device without its lock";
    EXPECT_GT(calls.load(), 0);
    EXPECT_GT(pushes.load(), 0);
    EXPECT_GT(holds.load(), 0);
    std::printf("%ld reading calls, %ld push-backs, %ld holds\n", calls.load(),
                pushes.load(), holds.load());
}

} // namespace
