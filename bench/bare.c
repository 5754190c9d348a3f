/* The bare side of the benchmark: see bare.h. Each function makes the C
 * runtime calls that the export of the same name makes, in the same order:
 * a host that needs the export's behaviour (CR LF read as one newline, the
 * discards) would make them too. */
#include "bare.h"

#include <stdlib.h>
#include <string.h>
#if !defined(_WIN32)
#include <stdio_ext.h>
#endif

static int compareInts(const void *a, const void *b) {
    int x = *(const int *)a;
    int y = *(const int *)b;
    if (x == y) {
        return 0;
    }
    return x > y ? 1 : -1;
}

static int compareIntsDescending(const void *a, const void *b) {
    return -compareInts(a, b);
}

static int compareStrings(const void *a, const void *b) {
    return strcmp((const char *)a, (const char *)b);
}

static int compareStringsDescending(const void *a, const void *b) {
    return -compareStrings(a, b);
}

void bareSortIntsAscending(int *values, int count) {
    qsort(values, (size_t)count, sizeof(int), compareInts);
}

void bareSortIntsDescending(int *values, int count) {
    qsort(values, (size_t)count, sizeof(int), compareIntsDescending);
}

void bareSortStringsAscending(char *table, int count, int width) {
    qsort(table, (size_t)count, (size_t)width, compareStrings);
    puts("incremental_sort completed");
}

void bareSortStringsDescending(char *table, int count, int width) {
    qsort(table, (size_t)count, (size_t)width, compareStringsDescending);
    puts("decremental_sort completed ");
}

static void discardPendingInput(void) {
#if defined(_WIN32)
    fflush(stdin);
#else
    flockfile(stdin);
    __fpurge(stdin);
    funlockfile(stdin);
#endif
}

static int readCharacter(void) {
    int c = getchar();
#if !defined(_WIN32)
    if (c == '\r') {
        int next = getchar();
        if (next == '\n') {
            return next;
        }
        ungetc(next, stdin);
    }
#endif
    return c;
}

/* The width the library reads a number in, which bounds what the C
 * runtime holds for it: the same conversions, so that the difference
 * measured is the library's own. */
#define NUMBER_WIDTH "4095"

int bareGetInt(const char *prompt) {
    int value = 0;
    printf("%s", prompt);
    (void)scanf("%" NUMBER_WIDTH "d", &value);
    return value;
}

float bareGetFloat(const char *prompt) {
    float value = 0.0f;
    printf("%s", prompt);
    (void)scanf("%" NUMBER_WIDTH "f", &value);
    return value;
}

int bareGetArrayOfInts(int *values, int max) {
    char prompt[48];
    int count;
    int i;
    snprintf(prompt, sizeof prompt, "Dose plithos stoixeiwn (max=%d):", max);
    count = bareGetInt(prompt);
    if (count > max) {
        count = max;
    }
    for (i = 0; i < count; ++i) {
        snprintf(prompt, sizeof prompt, "Dose %d item:", i + 1);
        values[i] = bareGetInt(prompt);
    }
    return count;
}

void bareGetStringV2(const char *prompt, char *buffer, int size) {
    int c;
    int length = 0;
    printf("%s", prompt);
    c = readCharacter();
    while (c != '\n' && c != EOF && length + 1 < size) {
        buffer[length++] = (char)c;
        c = readCharacter();
    }
    if (size >= 1) {
        buffer[length] = '\0';
    }
    discardPendingInput();
}

int bareGetExpressionV1(char *op, int *num1, int *den1, int *num2, int *den2) {
    int c;
    printf("%s",
           "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ");
    discardPendingInput();
    c = readCharacter();
    *op = (char)c;
    if (c == 'q' || c == 'Q' || c == EOF) {
        return 0;
    }
    (void)scanf(" %" NUMBER_WIDTH "d/%" NUMBER_WIDTH "d  %" NUMBER_WIDTH
                "d/%" NUMBER_WIDTH "d",
                num1, den1, num2, den2);
    discardPendingInput();
    return 1;
}

int bareSetInputBuffer(char *buffer, int size) {
    return setvbuf(stdin, buffer, _IOFBF, (size_t)size);
}
