/*
 * libplorn: console input and sorting helpers, exported as plain C functions.
 *
 * Every function runs to completion on the caller's thread, touches only the
 * caller's memory and the process's standard input and output, and keeps
 * nothing between calls. The only thing one call hands to the next is what
 * standard input still holds: each reading operation below says what it
 * discards before and after it reads, and what it leaves pending for the next
 * read, of this library or of the host.
 *
 * Prompts are written verbatim (a '%' is printed, never interpreted), with no
 * newline added; a null prompt prints nothing. The library never flushes
 * standard output: on a terminal the C runtime shows a pending prompt before
 * a read waits.
 *
 * "Discarding pending input" drops what standard input has buffered and not
 * yet delivered; it never reads from the device and never waits. A console
 * delivers one line per read, so a discard drops the rest of the current
 * line. A pipe or a file is read a buffer-load at a time, so there a discard
 * drops whatever that load still holds, which may span several lines.
 * Like each stream operation of the C runtime, a discard is atomic with
 * respect to the stream: host threads may use standard input while a
 * reading operation runs on another (reads and prompts then interleave;
 * serialising them is the host's business), and the stream stays sound.
 *
 * Nothing is validated or reported: input that does not convert is neither
 * signalled nor consumed.
 *
 * Line ends. A CR immediately followed by LF is read as a single newline on
 * every platform, as Windows' text mode reads it, so an input file saved with
 * CR LF line ends gives the same results on Linux as on Windows: getChar on
 * an empty line returns '\n', getStringV2 stores "hello" for "hello" CR LF,
 * and the expression readers take an empty line's CR LF as the operator '\n'.
 * After a CR the readers look at one more character, as text mode does, and
 * give it back unless it is LF; a CR before anything else is an ordinary
 * character. The conversions of getInt, getFloat and getStringV1 pass over a
 * CR as white space. Ctrl-Z (0x1A) in input is an ordinary character on
 * Linux; on Windows text mode ends input there.
 *
 * Limits that the C runtimes impose:
 * - A discard drops only what the stream has buffered. A typed line longer
 *   than the stream's buffer leaves its tail pending for the next read: on
 *   a Linux terminal the buffer holds 1024 bytes, so a discard after a line
 *   of up to 1023 characters drops it whole, a line of 1024 leaves its
 *   newline, and a longer one leaves the characters past the 1024th too; on
 *   a Windows console msvcrt.dll's buffer holds 4096 bytes, so the same
 *   holds for lines of up to 4095, 4096 and more characters.
 * - On Linux a prompt shows before the read that follows it only when
 *   standard output and standard input are both terminals: glibc flushes a
 *   line-buffered standard output before it reads from a terminal. With input
 *   from a pipe and output to a terminal the prompts appear late (at the
 *   latest when the program ends), and the library does not flush. On a
 *   Windows console the runtime shows each prompt as it is printed.
 * - Text typed at a Windows console reaches the program in the console's
 *   code page (437 unless the host changes it): a typed 'e' with an acute
 *   accent is the byte 0x82. The library stores the bytes it is given.
 * - End of input typed at a Linux terminal (Ctrl-D) stays in force for every
 *   later read of the process, even when more lines are typed. On a Windows
 *   console under Wine, Ctrl-Z Enter does the same: characters typed before
 *   the Ctrl-Z on that line are delivered, and every later read meets end
 *   of input. A console of real Windows may differ after Ctrl-Z Enter.
 *
 * Numbers are converted by the C runtime's scanf ("%d", "%f"), and where the
 * C standard leaves the result open the runtimes differ. On Windows that is
 * msvcrt.dll; the figures below are what the tests pin on glibc and on the
 * msvcrt.dll of Wine, which Microsoft's may not match in every corner.
 * - An integer outside the range of int consumes all its digits. msvcrt.dll
 *   keeps it modulo 2^32: "2147483648" reads -2147483648, "-2147483649"
 *   2147483647, "4294967299" 3, and thirty 9s 1073741823. glibc does the
 *   same within the range of a 64-bit long and saturates beyond it, so a
 *   longer positive number reads -1 and a longer negative one 0.
 *   getArrayOfInts caps whatever count results at max: a count that wraps
 *   never asks for more than max items, and one that wraps below zero asks
 *   for none and is returned as it is.
 * - A conversion that fails may still consume what it matched. getInt
 *   takes a lone sign ("-x" leaves "x" pending). getFloat fails on "-",
 *   "." and "1e+" without digits; glibc consumes what it matched and reads
 *   "1e+x" as 1, msvcrt.dll also consumes the character that broke the
 *   match and stores nothing ("1e+x" reads 0, the x is gone). On "in"
 *   glibc consumes it and the character after it; msvcrt.dll leaves it.
 * - getFloat on glibc reads hexadecimal floats ("0x1p3" is 8), "inf",
 *   "infinity" and "nan" in any case; msvcrt.dll reads none of them: "0x1p3"
 *   reads 0 and leaves "x1p3" pending, "inf" and "nan" read 0 and stay
 *   pending. On both a float too large reads as infinity, one too small as
 *   0. A result that does not convert is 0 on both.
 * - A char cannot tell the byte 0xFF from end of input: both are -1. So
 *   getChar returns -1 for either, and an operator byte 0xFF is -1 in *op
 *   or in the record's op. getExpressionV1's result tells them apart (1 for
 *   the byte, 0 at end of input); getExpressionV2's record may not, since
 *   fields that input did not reach are 0 either way. getStringV2 stores a
 *   0xFF byte like any other.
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
#define PLORN_VERSION_MINOR 0
#define PLORN_VERSION_PATCH 0
#define PLORN_VERSION "1.0.0"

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

/* Prints prompt, then reads an optionally signed decimal integer, passing
 * over white space first (blank lines included: it waits for a line that
 * holds something). Discards nothing: the character that ended the number,
 * normally the newline, and the rest of its line stay pending.
 * Returns the number, or 0 when nothing converts (junk, which stays pending
 * and fails every later getInt or getFloat the same way until something
 * consumes it, or end of input). An integer out of range reads as the C
 * runtime makes it (see the top of this file). A null prompt prints
 * nothing. */
PLORN_API int getInt(const char *prompt);

/* As getInt, for a decimal floating-point number. Returns 0 when nothing
 * converts. */
PLORN_API float getFloat(const char *prompt);

/* Discards pending input, prints prompt, reads one character, whatever it is
 * (on an empty line, the newline itself), then discards pending input again,
 * so nothing stays pending. Returns the character, or -1 (EOF narrowed to a
 * char) at end of input; the byte 0xFF also returns -1. */
PLORN_API char getChar(const char *prompt);

/* Prints prompt, passes over white space (blank lines included), reads one
 * word (a run of characters that are not white space) into buffer with a NUL
 * after it, then discards pending input, dropping the rest of the line.
 * buffer must hold at least PLORN_WORD_CAPACITY bytes; a longer word is cut
 * after PLORN_WORD_CAPACITY - 1 characters and its rest is discarded. At end
 * of input before any word, buffer is left as it was. */
PLORN_API void getStringV1(const char *prompt, PLORN_WORD_BUFFER(buffer));

/* Prints prompt (nothing is discarded first), then reads characters up to
 * the newline into buffer, blanks included, storing at most size - 1 of them
 * and a NUL; the newline is never stored. Then discards pending input. At
 * least one character is always consumed, so right after getInt it meets the
 * newline getInt left and stores an empty string at once. When the bound
 * ends the read, the character last read is consumed and not stored, and the
 * rest of the line is discarded. At end of input it keeps what it read.
 * With size below 1 nothing is written into buffer. */
PLORN_API void getStringV2(const char *prompt, char *buffer, int size);

/* Prints "Dose plithos stoixeiwn (max=<max>):" and reads the count with
 * getInt; a count above max is capped at max. Then for each item i from 1 to
 * the count prints "Dose <i> item:" and stores getInt's result in values[i-1].
 * values must have room for max ints. Discards nothing, so the count and the
 * items may be typed on one line or on several; what the last getInt left
 * stays pending. Returns the count: zero or less (a count that is not a
 * number counts as 0) asks for no item and writes nothing. An item that is
 * not a number makes it and every later item of the call read 0 at once. */
PLORN_API int getArrayOfInts(int *values, int max);

/* Prints "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ",
 * discards pending input and reads one character into *op: the operator,
 * whatever it is (a blank, a digit, a newline). If it is 'q' or 'Q', returns
 * 0 at once, leaving the rest of that line pending. Otherwise reads two
 * fractions "n/d n/d" (white space, newlines included, may stand before each
 * integer; the '/' must follow a numerator at once) into *num1, *den1, *num2
 * and *den2, discards pending input and returns 1. Reading stops at the first
 * character that does not fit; the variables not reached keep their values.
 * At end of input, *op is -1 and it returns 0, so a loop until 0 ends; an
 * operator byte 0xFF is -1 in *op as well, but it returns 1. */
PLORN_API int getExpressionV1(char *op, int *num1, int *den1, int *num2,
                              int *den2);

/* As getExpressionV1, but discards pending input before printing the prompt,
 * and returns the five parts as a record. After 'q' or 'Q', and for the
 * fields that the input did not reach, the integers are 0. At end of input
 * op is -1. */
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

/* Sort count ints in place, ascending or descending; they print nothing.
 * A count below 1 sorts nothing. The order of equal elements is not kept. */
PLORN_API void sortIntArrayInc(int *values, int count);
PLORN_API void sortIntArrayDec(int *values, int count);

/* Sort a table of count rows of width bytes in place; each row holds a
 * NUL-terminated string and whole rows are moved. The ascending sort then
 * prints "incremental_sort completed" and a newline, the descending one
 * "decremental_sort completed " (with its trailing blank) and a newline.
 * A count or width below 1 sorts nothing; the line is still printed. */
PLORN_API void sortStringArrayInc(char *table, int count, int width);
PLORN_API void sortStringArrayDec(char *table, int count, int width);

#ifdef __cplusplus
}
#endif

#endif /* PLORN_H */
