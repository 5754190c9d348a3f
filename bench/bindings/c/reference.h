/*
 * The C side of the bindings' benchmark, a small shared library that every
 * language's driver loads beside libplorn through its own raw FFI:
 *
 * - the same work as the driver's other sides, done by a C loop calling the
 *   module directly (the reference that a C host would pay), one FFI call
 *   per measured region;
 * - the brackets of a measured region: under callgrind they zero the counts
 *   and dump them (client requests that do nothing outside valgrind), and
 *   the start first writes out C's standard output, so that no region pays
 *   for what an earlier one printed.
 *
 * The data are those of every driver (bench/README.md, "The bindings"): 16
 * pairs for the comparator, 10 ints for the sort, and the getInt input,
 * whose k-th int (from 0) is plornBenchValue(k), one "%d\n" line each.
 */
#ifndef PLORN_BENCH_REFERENCE_H
#define PLORN_BENCH_REFERENCE_H

#if defined(__GNUC__)
#define PLORN_BENCH_API __attribute__((visibility("default")))
#else
#define PLORN_BENCH_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

PLORN_BENCH_API void plornBenchStart(void);
PLORN_BENCH_API void plornBenchStop(void);

/* Each returns 0 when every result was the expected one, else 1. */
PLORN_BENCH_API int plornBenchCompare(long calls);
PLORN_BENCH_API int plornBenchSort(long calls);
/* Reads count ints with getInt(prompt), expecting the values first,
 * first + 1, ... of the input. */
PLORN_BENCH_API int plornBenchGetInt(const char *prompt, long first,
                                     long count);

/* The value of the k-th int of the getInt input. */
PLORN_BENCH_API int plornBenchValue(long k);

#ifdef __cplusplus
}
#endif

#endif
