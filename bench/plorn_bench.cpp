// The library's benchmark driver: each export family against the same C
// runtime calls made by the host itself, in one process, the two sides
// interleaved with their order rotated from round to round.
//
//   plorn_bench sorts OPTIONS             sorts of ints and of string tables
//   plorn_bench emit READER COUNT ROUNDS  writes a reader's input to stdout
//   plorn_bench read READER COUNT ROUNDS OPTIONS
//                                         reads that input from stdin
//
// OPTIONS: --out FILE (results, appended), --platform NAME, --channel NAME,
// --instructions; for the sorts also --rounds N, --ints N,N,... (counts of
// ints) and --strings N,N,... (counts of rows).
//
// A measured region is timed with the monotonic clock, or, with
// --instructions under callgrind, bracketed by a zeroing and a dump of the
// counts: its value is then written as "@K", the K-th dump of the process,
// which report.py replaces by the count from the dump file. Results are
// lines of bench/README.md's format; standard output carries only what the
// library and the host print (prompts and completion lines).

// The bare side first: its C runtime calls are the ones the library makes,
// which libstdc++'s headers would redirect on Windows (to mingw-w64's own
// printf and scanf) if they came first.
#include "bare.h"
#include <plorn.h>

// valgrind.h's Windows branch uses uintptr_t without declaring it.
#include <stdint.h>

#include <callgrind.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>
#endif

namespace {

// ---- Measuring ----------------------------------------------------------

struct Options {
    std::string out;
    std::string platform = "native";
    std::string channel = "file";
    int rounds = 9;
    bool instructions = false;
    std::vector<long> ints;
    std::vector<long> strings;
};

std::int64_t nowNanoseconds() {
#if defined(_WIN32)
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0) {
        QueryPerformanceFrequency(&frequency);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<std::int64_t>(static_cast<double>(now.QuadPart) * 1e9 /
                                     static_cast<double>(frequency.QuadPart));
#else
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
}

class Recorder {
  public:
    explicit Recorder(const Options &options) : options_(options) {
        file_ = fopen(options.out.c_str(), "a");
        if (file_ == nullptr) {
            fprintf(stderr, "plorn_bench: cannot open %s\n",
                    options.out.c_str());
            exit(2);
        }
    }
    ~Recorder() { fclose(file_); }
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    void limit(const char *family, const char *numerator,
               const char *denominator, double ratio) {
        fprintf(file_, "limit\t%s\t%s\t%s\tIr\t%.4f\n", family, numerator,
                denominator, ratio);
    }

    // Runs work once as a measured region and writes its measure line.
    void measure(const char *family, const std::string &item, const char *side,
                 int round, const std::function<void()> &work) {
        fflush(stdout);
        if (options_.instructions) {
            CALLGRIND_ZERO_STATS;
            work();
            CALLGRIND_DUMP_STATS;
            fprintf(file_, "measure\t%s\t%s\t%s\t%s\t%s\t%d\tIr\t@%d\n",
                    options_.platform.c_str(), family, item.c_str(), side,
                    options_.channel.c_str(), round, ++dumps_);
        } else {
            std::int64_t start = nowNanoseconds();
            work();
            std::int64_t elapsed = nowNanoseconds() - start;
            fprintf(file_, "measure\t%s\t%s\t%s\t%s\t%s\t%d\tns\t%lld\n",
                    options_.platform.c_str(), family, item.c_str(), side,
                    options_.channel.c_str(), round,
                    static_cast<long long>(elapsed));
        }
        fflush(file_);
    }

  private:
    const Options &options_;
    FILE *file_;
    int dumps_ = 0;
};

[[noreturn]] void fail(const std::string &what) {
    fprintf(stderr, "plorn_bench: %s\n", what.c_str());
    exit(1);
}

// The order of the sides in a round: rotated by one place each round.
template <typename Side>
std::vector<Side> rotated(const std::vector<Side> &sides, int round) {
    std::vector<Side> order(sides);
    std::rotate(order.begin(),
                order.begin() + (round % static_cast<int>(order.size())),
                order.end());
    return order;
}

// A small deterministic generator, so that the data of every size and
// segment is the same on every platform and in every run.
struct Random {
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed * 2654435761u + 1) {}
    std::uint32_t next() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 32);
    }
    int below(int n) {
        return static_cast<int>(next() % static_cast<unsigned>(n));
    }
};

std::vector<int> intInput(const std::string &pattern, long count) {
    std::vector<int> values(static_cast<size_t>(count));
    Random random(static_cast<std::uint64_t>(count));
    for (long i = 0; i < count; ++i) {
        int v = 0;
        if (pattern == "random") {
            v = static_cast<int>(random.next());
        } else if (pattern == "sorted") {
            v = static_cast<int>(i - count / 2);
        } else if (pattern == "reversed") {
            v = static_cast<int>(count / 2 - i);
        } else {
            v = 7;
        }
        values[static_cast<size_t>(i)] = v;
    }
    return values;
}

// Every side of a case sorts a fresh copy of the same input in every
// round: checked before each measured region, so that no side is given
// data already sorted by another or by an earlier round.
template <typename T>
void checkSameInput(const char *family, const std::string &item,
                    const std::string &side, const std::vector<T> &work,
                    const std::vector<T> &input) {
    if (work != input) {
        fail(std::string(family) + " " + item + ": " + side +
             " was not given the case's input");
    }
}

void benchIntSorts(const Options &options, Recorder &recorder) {
    const char *const patterns[] = {"random", "sorted", "reversed", "equal"};
    for (long count : options.ints) {
        for (const char *pattern : patterns) {
            const std::vector<int> input = intInput(pattern, count);
            for (bool ascending : {true, false}) {
                std::vector<int> expected(input);
                if (ascending) {
                    std::sort(expected.begin(), expected.end());
                } else {
                    std::sort(expected.begin(), expected.end(),
                              std::greater<int>());
                }
                const char *family =
                    ascending ? "sortIntArrayInc" : "sortIntArrayDec";
                std::string item =
                    std::string(pattern) + " " + std::to_string(count);
                std::vector<int> work(input.size());
                int n = static_cast<int>(count);
                std::vector<std::string> sides = {"library", "bare",
                                                  "std::sort"};
                for (int round = 0; round < options.rounds; ++round) {
                    for (const std::string &side : rotated(sides, round)) {
                        work = input;
                        checkSameInput(family, item, side, work, input);
                        recorder.measure(
                            family, item, side.c_str(), round, [&] {
                                if (side == "library") {
                                    (ascending
                                         ? sortIntArrayInc
                                         : sortIntArrayDec)(work.data(), n);
                                } else if (side == "bare") {
                                    (ascending ? bareSortIntsAscending
                                               : bareSortIntsDescending)(
                                        work.data(), n);
                                } else if (ascending) {
                                    std::sort(work.begin(), work.end());
                                } else {
                                    std::sort(work.begin(), work.end(),
                                              std::greater<int>());
                                }
                            });
                        if (work != expected) {
                            fail(std::string(family) + " " + item + ": " +
                                 side + " gave a wrong order");
                        }
                    }
                }
            }
        }
    }
}

// A table of rows of width bytes: a string of 1 to width - 1 lower-case
// letters (few distinct letters, so that rows share long prefixes), then
// NUL bytes to the end of the row.
std::vector<char> stringInput(long count, int width) {
    std::vector<char> table(
        static_cast<size_t>(count) * static_cast<size_t>(width), '\0');
    Random random(static_cast<std::uint64_t>(count) * 131 +
                  static_cast<std::uint64_t>(width));
    for (long row = 0; row < count; ++row) {
        char *p = &table[static_cast<size_t>(row) * static_cast<size_t>(width)];
        int length = 1 + random.below(width - 1);
        for (int i = 0; i < length; ++i) {
            p[i] = static_cast<char>('a' + random.below(4));
        }
    }
    return table;
}

struct Row {
    const char *bytes;
    int width;
};

void benchStringSorts(const Options &options, Recorder &recorder) {
    for (long count : options.strings) {
        for (int width : {16, 64}) {
            const std::vector<char> input = stringInput(count, width);
            for (bool ascending : {true, false}) {
                std::vector<char> expected(input);
                {
                    std::vector<std::string> rows;
                    for (long r = 0; r < count; ++r) {
                        rows.emplace_back(
                            &input[static_cast<size_t>(r * width)],
                            static_cast<size_t>(width));
                    }
                    std::sort(rows.begin(), rows.end(),
                              [&](const std::string &a, const std::string &b) {
                                  int c = strcmp(a.c_str(), b.c_str());
                                  return ascending ? c < 0 : c > 0;
                              });
                    for (long r = 0; r < count; ++r) {
                        memcpy(&expected[static_cast<size_t>(r * width)],
                               rows[static_cast<size_t>(r)].data(),
                               static_cast<size_t>(width));
                    }
                }
                const char *family =
                    ascending ? "sortStringArrayInc" : "sortStringArrayDec";
                std::string item =
                    std::to_string(count) + " x " + std::to_string(width);
                std::vector<char> work(input.size());
                std::vector<char> sorted(input.size());
                std::vector<Row> rows(static_cast<size_t>(count));
                int n = static_cast<int>(count);
                std::vector<std::string> sides = {"library", "bare",
                                                  "std::sort"};
                for (int round = 0; round < options.rounds; ++round) {
                    for (const std::string &side : rotated(sides, round)) {
                        work = input;
                        checkSameInput(family, item, side, work, input);
                        recorder.measure(
                            family, item, side.c_str(), round, [&] {
                                if (side == "library") {
                                    (ascending ? sortStringArrayInc
                                               : sortStringArrayDec)(
                                        work.data(), n, width);
                                } else if (side == "bare") {
                                    (ascending ? bareSortStringsAscending
                                               : bareSortStringsDescending)(
                                        work.data(), n, width);
                                } else {
                                    // std::sort cannot move rows of a run-time
                                    // width: it sorts pointers to the rows of
                                    // its copy, then the rows are copied in
                                    // that order into a second table, as a
                                    // user of it would.
                                    for (long r = 0; r < count; ++r) {
                                        rows[static_cast<size_t>(r)] = {
                                            &work[static_cast<size_t>(r *
                                                                      width)],
                                            width};
                                    }
                                    std::sort(
                                        rows.begin(), rows.end(),
                                        [&](const Row &a, const Row &b) {
                                            int c = strcmp(a.bytes, b.bytes);
                                            return ascending ? c < 0 : c > 0;
                                        });
                                    for (long r = 0; r < count; ++r) {
                                        memcpy(
                                            &sorted[static_cast<size_t>(r *
                                                                        width)],
                                            rows[static_cast<size_t>(r)].bytes,
                                            static_cast<size_t>(width));
                                    }
                                }
                            });
                        if ((side == "std::sort" ? sorted : work) != expected) {
                            fail(std::string(family) + " " + item + ": " +
                                 side + " gave a wrong order");
                        }
                    }
                }
            }
        }
    }
}

// ---- The readers --------------------------------------------------------
//
// The input is ROUNDS * 2 segments of COUNT items each, segment s made from
// seed s, one fixed-size record per item (a line, padded with blanks where
// the reader ignores them). The readers that discard pending input after an
// item read with a buffer of exactly one record, so that a discard drops
// nothing that a later item needs; on a pipe the writer sends whole
// records, so every read of the stream gets one.

constexpr int kArrayLength = 100; // items per getArrayOfInts call
constexpr int kIntRecord = 16;
constexpr int kLineRecord = 32;

struct Reader {
    const char *name;
    int record;    // bytes per record
    bool discards; // reads with a buffer of one record
};

const Reader kReaders[] = {
    {"getInt", kIntRecord, false},
    {"getArrayOfInts", kIntRecord, false},
    {"getFloat", kIntRecord, false},
    {"getStringV2", kLineRecord, true},
    {"getExpressionV1", kLineRecord, true},
};

const Reader &findReader(const std::string &name) {
    for (const Reader &reader : kReaders) {
        if (name == reader.name) {
            return reader;
        }
    }
    fail("no reader " + name);
}

// The value of item i of a segment, and its record. Every record ends in a
// newline at its last byte.
struct Item {
    int number;
    float real;
    char
        line[2 * kLineRecord]; // room for the newline too: a line is read whole
    char op;
    int fraction[4];
};

Item makeItem(Random &random) {
    Item item{};
    item.number = static_cast<int>(random.next());
    // Sixteenths are exact in binary and in four decimals.
    item.real = static_cast<float>(random.below(1 << 21) - (1 << 20)) / 16.0f;
    for (int i = 0; i < kLineRecord - 1; ++i) {
        item.line[i] = static_cast<char>('a' + random.below(26));
    }
    item.op = "+-*/"[random.below(4)];
    for (int &f : item.fraction) {
        f = random.below(100000);
    }
    return item;
}

void writeRecord(const Reader &reader, const Item &item, std::string &out) {
    char record[kLineRecord + 1];
    std::string name = reader.name;
    if (name == "getFloat") {
        snprintf(record, sizeof record, "%*.4f\n", kIntRecord - 1,
                 static_cast<double>(item.real));
    } else if (name == "getStringV2") {
        snprintf(record, sizeof record, "%.*s\n", kLineRecord - 1, item.line);
    } else if (name == "getExpressionV1") {
        snprintf(record, sizeof record, "%-*s\n", kLineRecord - 1, "");
        char text[kLineRecord];
        int n = snprintf(text, sizeof text, "%c %d/%d %d/%d", item.op,
                         item.fraction[0], item.fraction[1], item.fraction[2],
                         item.fraction[3]);
        memcpy(record, text, static_cast<size_t>(n));
    } else {
        snprintf(record, sizeof record, "%*d\n", kIntRecord - 1, item.number);
    }
    if (strlen(record) != static_cast<size_t>(reader.record)) {
        fail("a record of the wrong size");
    }
    out += record;
}

// Writes the whole chunks that out holds to standard output, or, at the
// end, all of it. A write of PIPE_BUF bytes or fewer to a pipe is atomic, so
// with chunks of 4096 bytes (a multiple of every record size) a pipe never
// holds part of a record, and the reader's one-record buffer always gets a
// whole one. The data is written as it is made, so that the reader never
// waits while a whole segment is made.
constexpr size_t kChunk = 4096;

bool writeChunks(std::string &out, bool all) {
    size_t size = all ? out.size() : out.size() / kChunk * kChunk;
    for (size_t done = 0; done < size;) {
        size_t piece = std::min(kChunk, size - done);
#if defined(_WIN32)
        int n = _write(1, out.data() + done, static_cast<unsigned>(piece));
#else
        ssize_t n = write(1, out.data() + done, piece);
#endif
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    out.erase(0, size);
    return true;
}

// getArrayOfInts reads a count record before each call's items.
bool writeSegment(const Reader &reader, long count, int segment,
                  std::string &out) {
    Random random(static_cast<std::uint64_t>(segment) + 1000);
    bool array = std::string(reader.name) == "getArrayOfInts";
    for (long i = 0; i < count; ++i) {
        if (array && i % kArrayLength == 0) {
            Item header{};
            header.number = kArrayLength;
            writeRecord(reader, header, out);
        }
        writeRecord(reader, makeItem(random), out);
        if (out.size() >= kChunk && !writeChunks(out, false)) {
            return false;
        }
    }
    return true;
}

int emit(const Reader &reader, long count, int rounds) {
#if defined(_WIN32)
    _setmode(1, _O_BINARY);
#endif
    std::string out;
    for (int segment = 0; segment < 2 * rounds; ++segment) {
        if (!writeSegment(reader, count, segment, out)) {
            return 1;
        }
    }
    return writeChunks(out, true) ? 0 : 1;
}

// Reads one segment's items with one side into got: the library's export,
// or the host's own copy of what it does. Nothing else runs in the loop.
template <bool Library>
void readItems(const std::string &name, long count, std::vector<Item> &got) {
    if (name == "getInt") {
        for (long i = 0; i < count; ++i) {
            got[static_cast<size_t>(i)].number =
                Library ? getInt("> ") : bareGetInt("> ");
        }
    } else if (name == "getFloat") {
        for (long i = 0; i < count; ++i) {
            got[static_cast<size_t>(i)].real =
                Library ? getFloat("> ") : bareGetFloat("> ");
        }
    } else if (name == "getArrayOfInts") {
        int values[kArrayLength];
        for (long i = 0; i < count; i += kArrayLength) {
            int n = Library ? getArrayOfInts(values, kArrayLength)
                            : bareGetArrayOfInts(values, kArrayLength);
            for (int k = 0; k < kArrayLength; ++k) {
                got[static_cast<size_t>(i + k)].number = k < n ? values[k] : 0;
            }
        }
    } else if (name == "getStringV2") {
        for (long i = 0; i < count; ++i) {
            char *line = got[static_cast<size_t>(i)].line;
            if (Library) {
                getStringV2("> ", line, 2 * kLineRecord);
            } else {
                bareGetStringV2("> ", line, 2 * kLineRecord);
            }
        }
    } else {
        for (long i = 0; i < count; ++i) {
            Item &item = got[static_cast<size_t>(i)];
            int *f = item.fraction;
            int more =
                Library
                    ? getExpressionV1(&item.op, &f[0], &f[1], &f[2], &f[3])
                    : bareGetExpressionV1(&item.op, &f[0], &f[1], &f[2], &f[3]);
            item.number = more;
        }
    }
}

// Whether what was read is the segment's every item.
bool matches(const std::string &name, const std::vector<Item> &expected,
             const std::vector<Item> &got) {
    for (size_t i = 0; i < expected.size(); ++i) {
        const Item &e = expected[i];
        const Item &g = got[i];
        bool same = true;
        if (name == "getInt" || name == "getArrayOfInts") {
            same = g.number == e.number;
        } else if (name == "getFloat") {
            same = memcmp(&g.real, &e.real, sizeof g.real) == 0;
        } else if (name == "getStringV2") {
            same = strlen(g.line) == kLineRecord - 1 &&
                   memcmp(g.line, e.line, kLineRecord - 1) == 0;
        } else {
            same = g.number == 1 && g.op == e.op &&
                   memcmp(g.fraction, e.fraction, sizeof g.fraction) == 0;
        }
        if (!same) {
            return false;
        }
    }
    return true;
}

int read(const Reader &reader, long count, int rounds, const Options &options) {
    static char buffer[kLineRecord];
    if (reader.discards && bareSetInputBuffer(buffer, reader.record) != 0) {
        fail("setvbuf failed");
    }
    Recorder recorder(options);
    recorder.limit(reader.name, "library", "bare", 1.02);
    std::string item = std::to_string(count);
    std::vector<Item> expected(static_cast<size_t>(count));
    std::vector<Item> got(static_cast<size_t>(count));
    int segment = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string &side :
             rotated<std::string>({"library", "bare"}, round)) {
            Random random(static_cast<std::uint64_t>(segment) + 1000);
            for (Item &e : expected) {
                e = makeItem(random);
            }
            std::fill(got.begin(), got.end(), Item{});
            recorder.measure(reader.name, item, side.c_str(), round, [&] {
                if (side == "library") {
                    readItems<true>(reader.name, count, got);
                } else {
                    readItems<false>(reader.name, count, got);
                }
            });
            if (!matches(reader.name, expected, got)) {
                fail(std::string(reader.name) + " " + item + " round " +
                     std::to_string(round) + ": " + side +
                     " read a wrong value");
            }
            ++segment;
        }
    }
    // The numbers' readers leave the last newline pending.
    int c = getchar();
    while (c == '\n') {
        c = getchar();
    }
    if (c != EOF) {
        fail(std::string(reader.name) + ": input left over, from " +
             std::to_string(c));
    }
    return 0;
}

std::vector<long> parseSizes(const char *text) {
    std::vector<long> sizes;
    for (const char *p = text; *p != '\0';) {
        char *end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p || v < 1) {
            fail(std::string("bad sizes: ") + text);
        }
        sizes.push_back(v);
        p = *end == ',' ? end + 1 : end;
    }
    return sizes;
}

Options parseOptions(int argc, char **argv, int first) {
    Options options;
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) {
                fail("missing value after " + arg);
            }
            return argv[++i];
        };
        if (arg == "--out") {
            options.out = value();
        } else if (arg == "--platform") {
            options.platform = value();
        } else if (arg == "--channel") {
            options.channel = value();
        } else if (arg == "--rounds") {
            options.rounds = atoi(value());
        } else if (arg == "--instructions") {
            options.instructions = true;
        } else if (arg == "--ints") {
            options.ints = parseSizes(value());
        } else if (arg == "--strings") {
            options.strings = parseSizes(value());
        } else {
            fail("unknown option " + arg);
        }
    }
    if (options.out.empty() || options.rounds < 1) {
        fail("--out FILE is needed, and --rounds at least 1");
    }
    return options;
}

} // namespace

int main(int argc, char **argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "sorts") {
        Options options = parseOptions(argc, argv, 2);
        Recorder recorder(options);
        for (const char *family :
             {"sortIntArrayInc", "sortIntArrayDec", "sortStringArrayInc",
              "sortStringArrayDec"}) {
            recorder.limit(family, "library", "bare", 1.02);
        }
        benchIntSorts(options, recorder);
        benchStringSorts(options, recorder);
        return 0;
    }
    if ((command == "emit" || command == "read") && argc >= 5) {
        const Reader &reader = findReader(argv[2]);
        long count = atol(argv[3]);
        int rounds = atoi(argv[4]);
        if (count < 1 || rounds < 1 ||
            (std::string(argv[2]) == "getArrayOfInts" &&
             count % kArrayLength != 0)) {
            fail("bad count or rounds");
        }
        if (command == "emit") {
            return emit(reader, count, rounds);
        }
        return read(reader, count, rounds, parseOptions(argc, argv, 5));
    }
    fprintf(
        stderr,
        "usage: plorn_bench sorts --out FILE [OPTIONS]\n"
        "       plorn_bench emit READER COUNT ROUNDS\n"
        "       plorn_bench read READER COUNT ROUNDS --out FILE [OPTIONS]\n");
    return 2;
}
