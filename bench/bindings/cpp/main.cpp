// The C++ wrapper's benchmark: plorn.hpp's functions (friendly) against
// plorn::raw (raw) and a C loop (c), in one process, interleaved with the
// order rotated each round. See bench/README.md, "The bindings".
//
//   cpp-bench --out FILE --platform NAME [--instructions] --calls N
//             --reads N --rounds N
//
// Standard input holds the getInt input; standard output takes the prompts.
#include <plorn.hpp>

#include "reference.h"

#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// These five tables repeat the ones in reference.c and must change together with them, or the c
// side would do different work from the other two.
constexpr std::array<int, 16> kLeft = {
    3, -5, 7, 7, 0, -1, 100, -100, INT_MAX, INT_MIN, 42, 8, 8, -9, 1, 0};
constexpr std::array<int, 16> kRight = {
    5, -5, 2, 7, 0, -2, -100, 100, INT_MIN, INT_MAX, 41, 9, 8, -9, 0, 1};
// Entry 8 compares INT_MAX with INT_MIN and expects 1, a pair for which a comparator that
// subtracts would overflow.
constexpr std::array<int, 16> kOrder = {-1, 0,  1, 0,  0, 1, 1, -1,
                                        1,  -1, 1, -1, 0, 0, 1, -1};
constexpr std::array<int, 10> kUnsorted = {5,       -3, 9, 0,  INT_MAX,
                                           INT_MIN, 7,  7, -1, 4};
constexpr std::array<int, 10> kSorted = {INT_MIN, -3, -1, 0, 4,
                                         5,       7,  7,  9, INT_MAX};

// One way of doing a family's work. The work function makes all the calls of a region itself, so
// the cost of going through std::function is paid once per region and not once per call.
struct Side {
    const char *name;
    std::function<bool(long)> work; // true when every result was right
};

// Writes the limit and measure lines of all the families. The out stream is borrowed: main opens
// and closes it. The dumps count runs on from one family to the next, as callgrind's own numbering
// does within a process.
struct Recorder {
    FILE *out;
    std::string platform;
    bool instructions;
    int rounds;
    int dumps = 0;

    // Runs the sides of one family for the rounds (after one round that
    // is not recorded, in time) and writes their measures, per call.
    void bench(const char *family, const std::string &item, double limit,
               long calls, const std::vector<Side> &sides) {
        const char *unit = instructions ? "Ir" : "ns";
        fprintf(out, "limit\t%s\tfriendly\traw\t%s\t%g\n", family, unit, limit);
        // Round -1 is the unrecorded one. It is left out when counting instructions, because its
        // regions would still be dumped while dumps stayed put, and every later "@K" would name
        // the wrong dump.
        for (int round = instructions ? 0 : -1; round < rounds; ++round) {
            for (size_t i = 0; i < sides.size(); ++i) {
                // With three sides, round 0 runs them as 0, 1, 2 and round 1 as 1, 2, 0. Round -1
                // takes the order of round 0, which also keeps a negative number out of the
                // unsigned index.
                const Side &side =
                    sides[(i + static_cast<size_t>(round < 0 ? 0 : round)) %
                          sides.size()];
                plornBenchStart();
                auto start = std::chrono::steady_clock::now();
                bool ok = side.work(calls);
                auto elapsed = std::chrono::steady_clock::now() - start;
                plornBenchStop();
                if (!ok) {
                    fprintf(stderr, "cpp-bench: %s %s: a wrong result\n",
                            family, side.name);
                    // Stops before the wrong region's measure is written; exit still flushes the
                    // lines recorded earlier.
                    exit(1);
                }
                if (round < 0) {
                    continue;
                }
                fprintf(out, "measure\t%s\t%s\t%s\t%s\tfile\t%d\t%s\t",
                        platform.c_str(), family, item.c_str(), side.name,
                        round, unit);
                // The count is not known here, so the line names the dump and the divisor: the
                // third recorded region of 100000 calls gives "@3/100000".
                if (instructions) {
                    fprintf(out, "@%d/%ld\n", ++dumps, calls);
                } else {
                    fprintf(out, "%.3f\n",
                            static_cast<double>(
                                std::chrono::nanoseconds(elapsed).count()) /
                                static_cast<double>(calls));
                }
            }
        }
    }
};

// The same formula as plornBenchValue, repeated here so that the friendly and raw loops do not add
// a call into the shared library for each int they check. The two must stay equal.
int value(long k) { return static_cast<int>(k % 9973) * 211 - 1000000; }

} // namespace

int main(int argc, char **argv) {
    std::string outPath;
    Recorder recorder{nullptr, "linux", false, 9};
    long calls = 100000;
    long reads = 100000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Tested first because it takes no value; every other option consumes the argument after
        // it.
        if (arg == "--instructions") {
            recorder.instructions = true;
        } else if (i + 1 < argc) {
            std::string v = argv[++i];
            if (arg == "--out") {
                outPath = v;
            } else if (arg == "--platform") {
                recorder.platform = v;
            } else if (arg == "--calls") {
                calls = std::stol(v);
            } else if (arg == "--reads") {
                reads = std::stol(v);
            } else if (arg == "--rounds") {
                recorder.rounds = std::stoi(v);
            }
        }
    }
    // Appending keeps the results that earlier runs wrote to the same file.
    recorder.out = fopen(outPath.c_str(), "a");
    if (recorder.out == nullptr) {
        fprintf(stderr, "cpp-bench: cannot open %s\n", outPath.c_str());
        return 2;
    }

    recorder.bench(
        "cpp compIntInc", "16 pairs", 2, calls,
        {{"friendly",
          [](long n) {
              bool ok = true;
              for (long i = 0; i < n; ++i) {
                  // &= does not short-circuit, so a wrong result never shortens the loop and each
                  // region makes all n calls.
                  ok &= plorn::comp_int_inc(kLeft[i & 15], kRight[i & 15]) ==
                        kOrder[i & 15];
              }
              return ok;
          }},
         {"raw",
          [](long n) {
              bool ok = true;
              for (long i = 0; i < n; ++i) {
                  ok &= plorn::raw::compIntInc(
                            &kLeft[i & 15], &kRight[i & 15]) == kOrder[i & 15];
              }
              return ok;
          }},
         {"c", [](long n) { return plornBenchCompare(n) == 0; }}});

    recorder.bench("cpp sortIntArrayInc", "10 ints", 1.5, calls,
                   {{"friendly",
                     [](long n) {
                         bool ok = true;
                         for (long i = 0; i < n; ++i) {
                             // The copy and the comparison below are inside the measured region on
                             // all three sides, so they weigh equally on each.
                             std::array<int, 10> values = kUnsorted;
                             plorn::sort_int_array_inc(values);
                             ok &= values == kSorted;
                         }
                         return ok;
                     }},
                    {"raw",
                     [](long n) {
                         bool ok = true;
                         for (long i = 0; i < n; ++i) {
                             std::array<int, 10> values = kUnsorted;
                             plorn::raw::sortIntArrayInc(values.data(), 10);
                             ok &= values == kSorted;
                         }
                         return ok;
                     }},
                    {"c", [](long n) { return plornBenchSort(n) == 0; }}});

    // Position in the getInt input, shared by the three sides because they all read the same
    // standard input. It advances in the unrecorded round too, so a timed run needs reads * 3 *
    // (rounds + 1) ints: 3000000 with the defaults.
    long next = 0;
    // Makes a side's work from a plain function pointer, which the captureless lambdas below
    // convert to. next is held by reference, so each side carries on where the previous one
    // stopped; it outlives the sides, which are used only during the bench call.
    auto reader = [&next](int (*get)()) {
        return [&next, get](long n) {
            bool ok = true;
            for (long i = 0; i < n; ++i) {
                ok &= get() == value(next++);
            }
            return ok;
        };
    };
    recorder.bench("cpp getInt", std::to_string(reads) + " ints", 1.5, reads,
                   {{"friendly", reader([] { return plorn::get_int("> "); })},
                    {"raw", reader([] { return plorn::raw::getInt("> "); })},
                    {"c", [&next](long n) {
                         // The C loop gets the position by value and cannot move it, so next is
                         // advanced here by the n ints it read. Without that, the side that
                         // follows would expect values already consumed.
                         bool ok = plornBenchGetInt("> ", next, n) == 0;
                         next += n;
                         return ok;
                     }}});
    fclose(recorder.out);
    return 0;
}
