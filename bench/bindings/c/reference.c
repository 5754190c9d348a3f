/* The C side of the bindings' benchmark: see reference.h. */
#include "reference.h"

#include <plorn.h>

#include <stdio.h>
#include <string.h>

#include <callgrind.h>

/* Indexed with i & 15, so the length must stay 16. The lowest int is written as -2147483647 - 1
   because 2147483648 does not fit an int literal. */
static const int left[16] = {
    3,  -5, 7, 7,  0, -1, 100, -100, 2147483647, -2147483647 - 1,
    42, 8,  8, -9, 1, 0};
static const int right[16] = {
    5,          -5, 2, 7, 0,  -2, -100, 100, -2147483647 - 1,
    2147483647, 41, 9, 8, -9, 0,  1};
/* Compared for equality, so the comparator must return exactly -1, 0 or 1. */
static const int order[16] = {-1, 0,  1, 0,  0, 1, 1, -1,
                              1,  -1, 1, -1, 0, 0, 1, -1};
static const int unsorted[10] = {5, -3, 9,  0, 2147483647, -2147483647 - 1,
                                 7, 7,  -1, 4};
static const int sorted[10] = {-2147483647 - 1, -3, -1, 0, 4, 5, 7, 7, 9,
                               2147483647};

void plornBenchStart(void) {
    fflush(stdout);
    CALLGRIND_ZERO_STATS;
}

void plornBenchStop(void) { CALLGRIND_DUMP_STATS; }

int plornBenchCompare(long calls) {
    int wrong = 0;
    for (long i = 0; i < calls; ++i) {
        wrong |= compIntInc(&left[i & 15], &right[i & 15]) != order[i & 15];
    }
    return wrong;
}

int plornBenchSort(long calls) {
    int wrong = 0;
    for (long i = 0; i < calls; ++i) {
        int values[10];
        /* The sort works in place, so each pass needs a fresh unsorted copy. */
        memcpy(values, unsorted, sizeof values);
        sortIntArrayInc(values, 10);
        wrong |= memcmp(values, sorted, sizeof values) != 0;
    }
    return wrong;
}

/* Keeps no position of its own: the caller must advance first by count between calls. */
int plornBenchGetInt(const char *prompt, long first, long count) {
    int wrong = 0;
    for (long k = first; k < first + count; ++k) {
        wrong |= getInt(prompt) != plornBenchValue(k);
    }
    return wrong;
}

/* The remainder is 0 to 9972, so values run from -1000000 to 1104092 and fit an int; k = 9973
   gives -1000000 again. */
int plornBenchValue(long k) { return (int)(k % 9973) * 211 - 1000000; }
