/*
 * libplorn: console input and sorting helpers, exported as plain C functions.
 *
 * Every function runs to completion on the caller's thread, touches only the
 * caller's memory and the process's standard input and output, and keeps
 * nothing between calls. The only thing one call hands to the next is what
 * standard input still holds: each reading operation below says what it
 * discards before and after it reads, and what it leaves pending for the next
 * read, of this library or of the host. Discarding drops what standard input
 * has buffered (the rest of the line on a terminal or console, possibly
 * several lines on a pipe) and never waits, except for the one byte after
 * a CR that ended a read (its LF is dropped with it).
 *
 * Prompts are written verbatim, with no newline added; a null prompt prints
 * nothing. A null buffer, array, table or variable where a call would store
 * something makes it return at once, on every platform: nothing printed,
 * read, discarded, sorted or stored (each function says which). The
 * comparators take no such care: they are for qsort, which never passes
 * null. The library never flushes standard output. Nothing is validated
 * or reported: input that does not convert is neither signalled nor
 * consumed. A number is read at most 4095 characters at a time (a longer
 * one reads as several), so the C runtime holds little for it. A CR LF in input
 * reads as one newline on every platform, also when its LF comes in a later
 * read; after such a CR the library takes one byte from the device and no more.
 * A byte other than LF taken so is kept pending on Windows even through a
 * discard, on Linux only until the next discard; with musl a CR LF split
 * between two reads is not joined (man 3 libplorn, "Line ends").
 *
 * The manual has the whole story, with examples: `man 3 libplorn` for the
 * overview (pending input, line ends, threads, the C runtime a Windows host
 * must share, the limits of the C runtimes) and `man 3 NAME` for each
 * function (on Windows, share/doc/libplorn/manual/index.html).
 */
#ifndef PLORN_H
#define PLORN_H

/* The version of the library this header declares; the build reads it from
 * here, so these lines are its one source.
 *
 * The binary interface only grows: an export keeps its name, its ordinal in
 * libplorn.dll and its signature for ever, and a new export is only ever
 * added at the end of the table, with the next free ordinal. Such an
 * addition raises the minor version; the major version (the 1 in
 * libplorn.so.1) would change only if that promise were broken. The version
 * is given by these macros alone: the module exports no function for it. */
#define PLORN_VERSION_MAJOR 1
#define PLORN_VERSION_MINOR 1
#define PLORN_VERSION_PATCH 0
#define PLORN_VERSION "1.1.0"

#if defined(_WIN32)
#if defined(PLORN_BUILDING)
/* The module definition file decides what the DLL exports. */
#define PLORN_API
#else
#define PLORN_API __declspec(dllimport)
#endif
#elif defined(PLORN_BUILDING) && defined(__GNUC__)
#define PLORN_API __attribute__((visibility("default")))
#else
#define PLORN_API
#endif

/* The size that getStringV1's buffer must have at least, in bytes. A word is
 * stored as at most PLORN_WORD_CAPACITY - 1 characters and a NUL. */
#define PLORN_WORD_CAPACITY 256

/* In C99 and later the declaration tells the compiler the bound, so that a
 * smaller array passed to getStringV1 draws a warning. */
#if !defined(__cplusplus) && defined(__STDC_VERSION__) &&                      \
    __STDC_VERSION__ >= 199901L && !defined(_MSC_VER)
#define PLORN_WORD_BUFFER(name) char name[static PLORN_WORD_CAPACITY]
#else
#define PLORN_WORD_BUFFER(name) char *name
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What getExpressionV2 returns: an operator character and two fractions. */
typedef struct Expression {
    char op;  /* the first character of the line: the operator, 'q' or 'Q' to
                 stop, or -1 (EOF narrowed to a char) at end of input */
    int num1; /* numerator of the first fraction */
    int den1; /* denominator of the first fraction */
    int num2; /* numerator of the second fraction */
    int den2; /* denominator of the second fraction */
} Expression;

/* ---- Reading operations ------------------------------------------------ */

/* Prints prompt, passes over white space (blank lines included) and reads an
 * optionally signed decimal integer ("%d"). Discards nothing: what ended the
 * number, normally the newline, and the rest of its line stay pending.
 * Returns the number, or 0 at end of input or on junk, which stays pending
 * and fails every later getInt the same way. See getInt(3). */
PLORN_API int getInt(const char *prompt);

/* As getInt, for a decimal floating-point number ("%f"). See getFloat(3). */
PLORN_API float getFloat(const char *prompt);

/* Discards pending input, prints prompt, reads one character, whatever it is
 * (on an empty line the newline), and discards again: nothing stays pending.
 * Returns the character, or -1 at end of input (and for the byte 0xFF).
 * See getChar(3). */
PLORN_API char getChar(const char *prompt);

/* Prints prompt, passes over white space (blank lines included), reads one
 * word into buffer (PLORN_WORD_CAPACITY bytes; a longer word is cut) with a
 * NUL, then discards pending input. At end of input before any word, buffer
 * is left as it was. A null buffer: returns at once, reading nothing.
 * See getStringV1(3). */
PLORN_API void getStringV1(const char *prompt, PLORN_WORD_BUFFER(buffer));

/* Prints prompt (no discard first), reads the line into buffer, blanks
 * included, at most size - 1 characters and a NUL, never the newline, then
 * discards pending input. It consumes at least one character, so right after
 * getInt it stores "" at once. At end of input it keeps what it read; with
 * size below 1 it writes nothing (and reads as usual, buffer null or not).
 * A null buffer with size 1 or more: returns at once, reading nothing.
 * See getStringV2(3). */
PLORN_API void getStringV2(const char *prompt, char *buffer, int size);

/* Prints "Dose plithos stoixeiwn (max=<max>):" and reads the count with
 * getInt, capped at max; then for i from 1 to the count prints
 * "Dose <i> item:" and stores getInt's result in values[i-1] (room for max
 * ints). Discards nothing. Returns the count; zero or less (junk counts as 0)
 * asks for no item. A null values with max 1 or more: returns 0 at once,
 * printing and reading nothing. See getArrayOfInts(3). */
PLORN_API int getArrayOfInts(int *values, int max);

/* Prints "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ",
 * discards pending input and reads the operator, any character, into *op.
 * On 'q' or 'Q' returns 0 at once, the rest of the line left pending.
 * Otherwise reads "n/d n/d" into *num1, *den1, *num2, *den2 (the variables
 * not reached keep their values), discards pending input and returns 1.
 * At end of input *op is -1 and it returns 0. If any of the five is null,
 * returns 0 at once, printing, reading and storing nothing.
 * See getExpressionV1(3). */
PLORN_API int getExpressionV1(char *op, int *num1, int *den1, int *num2,
                              int *den2);

/* As getExpressionV1, but discards before the prompt and returns a record;
 * the fields not read are 0, and op is -1 at end of input. */
PLORN_API Expression getExpressionV2(void);

/* ---- Sorting ------------------------------------------------------------ */

/* Comparators for two ints, given by address: compIntInc returns -1, 0 or 1
 * as *a is less than, equal to or greater than *b (no subtraction, so the
 * extremes cannot overflow); compIntDec returns its negation. */
PLORN_API int compIntInc(const void *a, const void *b);
PLORN_API int compIntDec(const void *a, const void *b);

/* Comparators for two NUL-terminated byte strings: compare4inc is strcmp,
 * bytes compared as unsigned values, a proper prefix first; compare4dec
 * returns its negation. */
PLORN_API int compare4inc(const void *a, const void *b);
PLORN_API int compare4dec(const void *a, const void *b);

/* Sort count ints in place, ascending or descending, with qsort and the
 * comparators above; they print nothing. A count below 1, or a null
 * values, sorts nothing. See sortIntArrayInc(3). */
PLORN_API void sortIntArrayInc(int *values, int count);
PLORN_API void sortIntArrayDec(int *values, int count);

/* Sort count rows of width bytes in place, each a NUL-terminated string;
 * then print "incremental_sort completed" or "decremental_sort completed "
 * (with its blank) and a newline. A count or width below 1 sorts nothing
 * and still prints the line. A null table with rows to sort (count and
 * width 1 or more) sorts nothing and prints nothing: no line says rows are
 * in order that were not sorted. See sortStringArrayInc(3). */
PLORN_API void sortStringArrayInc(char *table, int count, int width);
PLORN_API void sortStringArrayDec(char *table, int count, int width);

#ifdef __cplusplus
}
#endif

#endif /* PLORN_H */
