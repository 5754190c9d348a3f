// libplorn: console input and sorting helpers behind a plain C interface.
//
// Built without the C++ runtime: no exceptions, no RTTI, no static objects,
// no allocation. Every function uses only its arguments, its own stack and
// the C runtime's standard streams.

#define PLORN_BUILDING
#include "plorn.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if !defined(_WIN32) && !defined(PLORN_HAVE_FPURGE)
#include <stdio_ext.h>
#endif
#if !defined(_WIN32)
#include <unistd.h>
#endif

static_assert(sizeof(int) == 4 && sizeof(float) == 4,
              "hosts declare the exports with 32-bit int and float");
static_assert(PLORN_WORD_CAPACITY == 256,
              "the width of the word conversion below is 255");

// The numeric conversions read at most 4095 characters for one number (its
// sign, digits, point and exponent; the blanks before it aside), the
// longest line a Linux terminal takes and well past the longest exact
// decimal of a double. glibc's scanf keeps every character of a number on
// the heap until it converts, so without a width one long run of digits
// costs its length in memory; with it, at most this much. A longer number
// is read as several: what is past the width stays pending.
#define PLORN_NUMBER_WIDTH "4095"

namespace {

#if !defined(_WIN32) && defined(__GLIBC__)
// glibc's stream keeps what a host pushed back in a backup area; the flag
// that says so is not in its public header (its value is part of the ABI).
#ifndef _IO_IN_BACKUP
#define _IO_IN_BACKUP 0x100
#endif

// What stdin's current buffer load still holds, not counting what was
// pushed back: the bytes that came from the device in its last read.
// (glibc's FILE fields are public, as its getc macros use them.)
size_t loadLeft(FILE *in) {
    if ((in->_flags & _IO_IN_BACKUP) != 0) {
        return static_cast<size_t>(in->_IO_save_end - in->_IO_save_base);
    }
    return static_cast<size_t>(in->_IO_read_end - in->_IO_read_ptr);
}

// Whether the last byte of stdin's load, not yet read, is a CR: the end of
// a read whose LF, if any, has not arrived.
bool loadEndsInCarriageReturn(FILE *in) {
    const char *end =
        (in->_flags & _IO_IN_BACKUP) != 0 ? in->_IO_save_end : in->_IO_read_end;
    return loadLeft(in) > 0 && end[-1] == '\r';
}

// The character after a CR: from the stream while it holds one, else one
// byte, and never more, straight from the device, as text mode reads one
// byte past a CR that ends a read. End of input met there stays in force,
// as the stream's own reads keep it. The stream's lock is held.
int characterAfterCarriageReturn(FILE *in) {
    const size_t pushedBack =
        (in->_flags & _IO_IN_BACKUP) != 0
            ? static_cast<size_t>(in->_IO_read_end - in->_IO_read_ptr)
            : 0;
    if (pushedBack + loadLeft(in) > 0) {
        return getc_unlocked(in);
    }
    // (The stream cannot be at end of input here: glibc sets that only on
    // an empty buffer, and a push-back clears it.) A read that fails, an
    // interrupted one too, is an error, as the stream's own reads take it.
    unsigned char byte = 0;
    const ssize_t got = read(fileno(in), &byte, 1);
    if (got == 1) {
        return byte;
    }
    in->_flags |= got == 0 ? _IO_EOF_SEEN : _IO_ERR_SEEN;
    return EOF;
}
#define PLORN_CR_FROM_DEVICE 1
#endif

// Drops what stdin has buffered and not yet delivered, without reading from
// the device. msvcrt.dll empties an input stream's buffer when it is
// flushed; glibc and musl do not (there fflush(stdin) is a no-op on a
// terminal or pipe and seeks back on a file), but both offer __fpurge; the
// BSDs and macOS have fpurge (the build says so when the C library has no
// __fpurge).
// Neither takes a lock of its own, so the stream's lock is held around it:
// like every stream operation of the C runtime (msvcrt's fflush locks), the
// discard is then atomic for a host that uses stdin on another thread, and
// never frees the push-back buffer of an ungetc while that ungetc runs.
//
// One exception to not reading: when what is dropped ends in a CR that
// ended a read, the LF of that CR LF may still be in the device. Text mode
// has read one byte past such a CR when it filled its buffer (waiting for
// it), and drops the pair together; so here the one byte after the CR is
// read too: an LF goes with the CR, anything else stays pending.
void discardPendingInput() {
#if defined(_WIN32)
    fflush(stdin);
#else
    flockfile(stdin);
#if defined(PLORN_CR_FROM_DEVICE)
    const bool carriageReturnLast = loadEndsInCarriageReturn(stdin);
#endif
#if defined(PLORN_HAVE_FPURGE)
    fpurge(stdin);
#else
    __fpurge(stdin);
#endif
#if defined(PLORN_CR_FROM_DEVICE)
    if (carriageReturnLast) {
        int next = characterAfterCarriageReturn(stdin);
        if (next != '\n' && next != EOF) {
            ungetc(next, stdin);
        }
    }
#endif
    funlockfile(stdin);
#endif
}

// Reads one character as the home platform's text mode delivers it: a CR
// immediately followed by LF is a single newline, and a CR followed by
// anything else is an ordinary character. msvcrt.dll does this itself; other
// runtimes read a CR LF file byte for byte. The look-ahead takes one more
// character only after a CR, where text mode looks ahead too, and gives back
// anything but LF with the stream's own push-back, so what stays pending is
// unchanged. After a CR that ends what the stream holds, the look-ahead takes
// one byte from the device and no more, as text mode does, so that a discard
// that follows drops no line that came after it. (Pushing back EOF fails and
// leaves the stream as it is.)
int readCharacter() {
    int c = getchar();
#if !defined(_WIN32)
    // Only the look-ahead holds the stream's lock of its own, for the fields
    // it reads: an ordinary character costs what getchar costs.
    if (c == '\r') {
        flockfile(stdin);
#if defined(PLORN_CR_FROM_DEVICE)
        int next = characterAfterCarriageReturn(stdin);
#else
        int next = getc_unlocked(stdin);
#endif
        if (next == '\n') {
            c = next;
        } else {
            ungetc(next, stdin);
        }
        funlockfile(stdin);
    }
#endif
    return c;
}

// A prompt is printed as data, never used as a format.
void writePrompt(const char *prompt) {
    if (prompt != nullptr) {
        printf("%s", prompt);
    }
}

constexpr char kExpressionPrompt[] =
    "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ";

// Reads the operator, the first character whatever it is, then the two
// fractions " n/d n/d", and drops the rest of the line. Reading stops at the
// first character that does not fit; fields not reached are left alone.
// After 'q' or 'Q' nothing more is read and the rest of the line stays
// pending. End of input can bring no further expression, so it is reported
// as a stop too. Returns whether an expression (not a stop) was read.
bool readExpression(char *op, int *num1, int *den1, int *num2, int *den2) {
    int c = readCharacter();
    *op = static_cast<char>(c);
    if (c == 'q' || c == 'Q' || c == EOF) {
        return false;
    }
    (void)scanf(" %" PLORN_NUMBER_WIDTH "d/%" PLORN_NUMBER_WIDTH
                "d  %" PLORN_NUMBER_WIDTH "d/%" PLORN_NUMBER_WIDTH "d",
                num1, den1, num2, den2);
    discardPendingInput();
    return true;
}

// The ascending comparisons, which the comparators of both orders share. On
// ELF an exported function may be interposed, so one export calling another
// goes through the PLT: a descending comparison would pay that jump on every
// call of the sort. Calling these instead costs no more than the ascending
// comparator itself.
int compareInts(const void *a, const void *b) {
    int x = *static_cast<const int *>(a);
    int y = *static_cast<const int *>(b);
    if (x == y) {
        return 0;
    }
    return x > y ? 1 : -1;
}

int compareStrings(const void *a, const void *b) {
    return strcmp(static_cast<const char *>(a), static_cast<const char *>(b));
}

} // namespace

extern "C" {

int getInt(const char *prompt) {
    int value = 0;
    writePrompt(prompt);
    (void)scanf("%" PLORN_NUMBER_WIDTH "d", &value);
    return value;
}

float getFloat(const char *prompt) {
    float value = 0.0f;
    writePrompt(prompt);
    (void)scanf("%" PLORN_NUMBER_WIDTH "f", &value);
    return value;
}

char getChar(const char *prompt) {
    discardPendingInput();
    writePrompt(prompt);
    int c = readCharacter();
    discardPendingInput();
    return static_cast<char>(c);
}

// A null buffer, array or variable where the call would store something
// makes the call return at once: nothing printed, read, discarded, sorted
// or stored. (msvcrt.dll's qsort already returns so on a null base; glibc's
// would crash, as would any store.)

void getStringV1(const char *prompt, char *buffer) {
    if (buffer == nullptr) {
        return;
    }
    writePrompt(prompt);
    (void)scanf("%255s", buffer);
    discardPendingInput();
}

void getStringV2(const char *prompt, char *buffer, int size) {
    if (buffer == nullptr && size >= 1) {
        return;
    }
    writePrompt(prompt);
    int c = readCharacter();
    int length = 0;
    // The newline ends the line, end of input ends it too; length + 1 cannot
    // overflow because length stays below size - 1.
    while (c != '\n' && c != EOF && length + 1 < size) {
        buffer[length++] = static_cast<char>(c);
        c = readCharacter();
    }
    if (size >= 1) {
        buffer[length] = '\0';
    }
    discardPendingInput();
}

int getArrayOfInts(int *values, int max) {
    if (values == nullptr && max >= 1) {
        return 0;
    }
    // Room for the longest prompt, the count prompt with INT_MIN as max.
    char prompt[48];
    snprintf(prompt, sizeof prompt, "Dose plithos stoixeiwn (max=%d):", max);
    int count = getInt(prompt);
    if (count > max) {
        count = max;
    }
    for (int i = 0; i < count; ++i) {
        snprintf(prompt, sizeof prompt, "Dose %d item:", i + 1);
        values[i] = getInt(prompt);
    }
    return count;
}

int getExpressionV1(char *op, int *num1, int *den1, int *num2, int *den2) {
    if (op == nullptr || num1 == nullptr || den1 == nullptr ||
        num2 == nullptr || den2 == nullptr) {
        return 0;
    }
    writePrompt(kExpressionPrompt);
    discardPendingInput();
    return readExpression(op, num1, den1, num2, den2) ? 1 : 0;
}

Expression getExpressionV2(void) {
    Expression expression = {0, 0, 0, 0, 0};
    discardPendingInput();
    writePrompt(kExpressionPrompt);
    readExpression(&expression.op, &expression.num1, &expression.den1,
                   &expression.num2, &expression.den2);
    return expression;
}

int compIntInc(const void *a, const void *b) { return compareInts(a, b); }

int compIntDec(const void *a, const void *b) { return -compareInts(a, b); }

int compare4inc(const void *a, const void *b) { return compareStrings(a, b); }

int compare4dec(const void *a, const void *b) { return -compareStrings(a, b); }

void sortIntArrayInc(int *values, int count) {
    if (values == nullptr) {
        return;
    }
    if (count >= 1) {
        qsort(values, static_cast<size_t>(count), sizeof(int), compIntInc);
    }
}

void sortIntArrayDec(int *values, int count) {
    if (values == nullptr) {
        return;
    }
    if (count >= 1) {
        qsort(values, static_cast<size_t>(count), sizeof(int), compIntDec);
    }
}

// The completion line says that the rows are in order; a null table with
// rows to sort was not sorted, so it gets no line.
void sortStringArrayInc(char *table, int count, int width) {
    if (count >= 1 && width >= 1) {
        if (table == nullptr) {
            return;
        }
        qsort(table, static_cast<size_t>(count), static_cast<size_t>(width),
              compare4inc);
    }
    puts("incremental_sort completed");
}

void sortStringArrayDec(char *table, int count, int width) {
    if (count >= 1 && width >= 1) {
        if (table == nullptr) {
            return;
        }
        qsort(table, static_cast<size_t>(count), static_cast<size_t>(width),
              compare4dec);
    }
    puts("decremental_sort completed ");
}

} // extern "C"
