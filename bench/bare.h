/* The bare side of the benchmark: what each export does, written in the
 * host with the same C runtime calls, so that the ratio library/bare shows
 * only what the library adds. Compiled as C (bare.c), as a C host is. */
#ifndef PLORN_BENCH_BARE_H
#define PLORN_BENCH_BARE_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

void bareSortIntsAscending(int *values, int count);
void bareSortIntsDescending(int *values, int count);
void bareSortStringsAscending(char *table, int count, int width);
void bareSortStringsDescending(char *table, int count, int width);

int bareGetInt(const char *prompt);
float bareGetFloat(const char *prompt);
int bareGetArrayOfInts(int *values, int max);
void bareGetStringV2(const char *prompt, char *buffer, int size);
int bareGetExpressionV1(char *op, int *num1, int *den1, int *num2, int *den2);

/* setvbuf on stdin, from this C unit, so that it is the C runtime's own. */
int bareSetInputBuffer(char *buffer, int size);

#ifdef __cplusplus
}
#endif

#endif
