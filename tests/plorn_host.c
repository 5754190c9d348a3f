/*
 * A test host that loads libplorn at run time by file name, as any
 * foreign-function host would, resolves every export, and makes the calls
 * named on its command line, in order:
 *
 *   plorn_host [--unbuffered] MODULE CALL...
 *
 *   getInt:PROMPT  getFloat:PROMPT  getChar:PROMPT  getStringV1:PROMPT
 *   getStringV2:SIZE:PROMPT  getArrayOfInts:MAX
 *   getExpressionV1  getExpressionV2
 *   getStringV1.null:PROMPT  getStringV2.null:SIZE:PROMPT
 *   getArrayOfInts.null:MAX  getExpressionV1.null:K
 *              the same with a null word, buffer or array, or with the
 *              K-th of the five pointers (0 for the operator) null
 *   sortStringArrayInc:WIDTH:ROW,ROW,...  sortStringArrayDec:WIDTH:ROW,...
 *   sortIntArrayInc:N,N,...  sortIntArrayDec:N,N,...
 *   compIntInc:A,B  compIntDec:A,B  compare4inc:A,B  compare4dec:A,B
 *   hostLine   the host reads one line of what stdin holds, with getchar
 *   hostChar   the host reads one character with getchar (reports it as int)
 *   hostUngetc:C  the host pushes the byte C (a number) back with ungetc
 *   hostRest   the host reads what stdin holds up to end of input
 *   rawRest    the host reads file descriptor 0 directly up to end of input,
 *              so that anything a stream buffered earlier is missed
 *   unload     the module is unloaded
 *
 * A call named without its prompt (getInt, getStringV2:SIZE) passes a null
 * prompt. The comparators report the sign of their result. The host keeps
 * a call for every export that src/libplorn.def lists, and refuses to start
 * while one has none.
 *
 * Whatever the library prints reaches stdout untouched. Each call's outcome
 * goes to stderr as one line "@ CALL -> RESULT", with strings and characters
 * escaped. Memory the library may write is filled with markers first, so
 * that values the input did not reach, and any write past a bound, show.
 * Under AddressSanitizer each buffer and array is instead a heap block of
 * exactly the size the call may write, so that the sanitizer reports any
 * byte written past it.
 * --unbuffered makes the host's stdout unbuffered (the library never
 * flushes); a test host on a pipe needs it to see prompts as they are made.
 */
#include <plorn.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
typedef HMODULE ModuleHandle;
#define readRaw(buffer, size) _read(0, buffer, size)
#else
#include <dlfcn.h>
#include <unistd.h>
typedef void *ModuleHandle;
#define readRaw(buffer, size) read(0, buffer, size)
#endif

/* A slot for every export, typed as plorn.h declares it (typeof names the
 * type without using the function, so nothing is linked). */
typedef struct Exports {
#define PLORN_EXPORT(name, ordinal) __typeof__(&name) name;
#include "plorn_exports.h"
#undef PLORN_EXPORT
} Exports;

enum { kMarker = '~', kGuardedSize = 300, kMaxItems = 16, kUnset = -99 };

#if defined(__SANITIZE_ADDRESS__)
#define PLORN_EXACT_BUFFERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLORN_EXACT_BUFFERS 1
#endif
#endif
#if defined(PLORN_EXACT_BUFFERS)
static const int kExactBuffers = 1;
#else
static const int kExactBuffers = 0;
#endif

/* Memory for `count` elements of `size` bytes that the library may write:
 * exactly that much under AddressSanitizer, else followed by a guard zone
 * of kGuardedSize bytes. */
static void *newBlock(size_t count, size_t size) {
    size_t bytes = count * size + (kExactBuffers ? 0 : kGuardedSize);
    void *block = malloc(bytes ? bytes : 1);
    if (block == NULL) {
        fputs("out of memory\n", stderr);
        exit(2);
    }
    return block;
}

/* How many bytes of a string buffer with room for `bound` the host may
 * read back: the bound, and the guard zone after it. */
static size_t roomOf(size_t bound) {
    return bound + (kExactBuffers ? 0 : kGuardedSize);
}

static ModuleHandle loadModule(const char *path) {
#if defined(_WIN32)
    return LoadLibraryA(path);
#else
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
}

static void unloadModule(ModuleHandle module) {
#if defined(_WIN32)
    FreeLibrary(module);
#else
    dlclose(module);
#endif
}

/* Looks one export up and stores its address in a function-pointer slot;
 * memcpy keeps the object-to-function pointer conversion within ISO C. */
static int resolve(ModuleHandle module, const char *name, void *slot,
                   size_t slotSize) {
#if defined(_WIN32)
    FARPROC address = GetProcAddress(module, name);
#else
    void *address = dlsym(module, name);
#endif
    if (address == NULL || slotSize != sizeof address) {
        return 0;
    }
    memcpy(slot, &address, slotSize);
    return 1;
}

/* Resolves every export; each one missing is named on stderr. */
static int resolveAll(ModuleHandle module, Exports *e) {
    int all = 1;
#define PLORN_EXPORT(name, ordinal)                                            \
    if (!resolve(module, #name, &e->name, sizeof e->name)) {                   \
        fprintf(stderr, "plorn_host: the module lacks %s\n", #name);           \
        all = 0;                                                               \
    }
#include "plorn_exports.h"
#undef PLORN_EXPORT
    return all;
}

static void putEscaped(int c) {
    if (c == '\n') {
        fputs("\\n", stderr);
    } else if (c == '\t') {
        fputs("\\t", stderr);
    } else if (c == '\\' || c == '"' || c == '\'') {
        fprintf(stderr, "\\%c", c);
    } else if (c >= 0x20 && c < 0x7f) {
        fputc(c, stderr);
    } else {
        fprintf(stderr, "\\x%02x", (unsigned)(c & 0xff));
    }
}

static void putString(const char *text, size_t length) {
    size_t i;
    fputc('"', stderr);
    for (i = 0; i < length; ++i) {
        putEscaped((unsigned char)text[i]);
    }
    fputc('"', stderr);
}

static void putChar(char c) {
    fputc('\'', stderr);
    putEscaped((unsigned char)c);
    fputc('\'', stderr);
}

/* Reports a string buffer of `bound` bytes: the string up to its first NUL,
 * whether it lacks a NUL within the bound, and whether any byte of the
 * guard zone from `bound` on changed. */
static void putGuarded(const char *buffer, size_t bound) {
    size_t room = roomOf(bound);
    const char *end = memchr(buffer, '\0', room);
    size_t i;
    putString(buffer, end ? (size_t)(end - buffer) : room);
    if (end == NULL || (size_t)(end - buffer) >= bound) {
        fputs(" unterminated", stderr);
    }
    for (i = bound; i < room; ++i) {
        if (buffer[i] != kMarker) {
            fputs(" overrun", stderr);
            break;
        }
    }
}

/* Whether the library wrote nothing into a buffer it was given no room in;
 * with exact buffers there is no byte to look at, and AddressSanitizer
 * reports any write. */
static int isUntouched(const char *buffer) {
    size_t i;
    for (i = 0; i < roomOf(0); ++i) {
        if (buffer[i] != kMarker) {
            return 0;
        }
    }
    return 1;
}

static void hostRead(int untilEndOfInput) {
    char text[4096];
    size_t length = 0;
    int c;
    while (length < sizeof text && (c = getchar()) != EOF) {
        text[length++] = (char)c;
        if (c == '\n' && !untilEndOfInput) {
            break;
        }
    }
    putString(text, length);
}

static void rawRead(void) {
    char text[4096];
    size_t length = 0;
    int got;
    while (length < sizeof text &&
           (got = (int)readRaw(text + length,
                               (unsigned)(sizeof text - length))) > 0) {
        length += (size_t)got;
    }
    putString(text, length);
}

/* One call the host can make: what it passes and what it reports after
 * "@ NAME ->". `arg` is what follows "NAME:" (empty without a colon);
 * `prompt` is the same, or a null pointer without a colon. */
typedef void Call(const Exports *e, const char *arg, const char *prompt);

static void callGetInt(const Exports *e, const char *arg, const char *prompt) {
    (void)arg;
    fprintf(stderr, " %d", e->getInt(prompt));
}

static void callGetFloat(const Exports *e, const char *arg,
                         const char *prompt) {
    (void)arg;
    fprintf(stderr, " %.9g", (double)e->getFloat(prompt));
}

static void callGetChar(const Exports *e, const char *arg, const char *prompt) {
    (void)arg;
    fputc(' ', stderr);
    putChar(e->getChar(prompt));
}

static void callGetStringV1(const Exports *e, const char *arg,
                            const char *prompt) {
    char *buffer = newBlock(PLORN_WORD_CAPACITY, 1);
    (void)arg;
    memset(buffer, kMarker, roomOf(PLORN_WORD_CAPACITY));
    memcpy(buffer, "old", 4);
    e->getStringV1(prompt, buffer);
    fputc(' ', stderr);
    putGuarded(buffer, PLORN_WORD_CAPACITY);
    free(buffer);
}

/* getStringV2:SIZE:PROMPT, or getStringV2:SIZE for a null prompt. */
static void callGetStringV2(const Exports *e, const char *arg,
                            const char *prompt) {
    int size = atoi(arg);
    size_t bound = size > 0 ? (size_t)size : 0;
    char *buffer = newBlock(bound, 1);
    prompt = strchr(arg, ':');
    memset(buffer, kMarker, roomOf(bound));
    e->getStringV2(prompt ? prompt + 1 : NULL, buffer, size);
    if (bound == 0 && isUntouched(buffer)) {
        fputs(" untouched", stderr);
    } else {
        fputc(' ', stderr);
        putGuarded(buffer, bound);
    }
    free(buffer);
}

static void callGetArrayOfInts(const Exports *e, const char *arg,
                               const char *prompt) {
    int max = atoi(arg), count, i;
    int shown = max < 0 ? 0 : max > kMaxItems ? kMaxItems : max;
    int bound = max > 0 ? max : 0;
    int room = bound + (kExactBuffers ? 0 : kMaxItems);
    int *values = newBlock((size_t)room, sizeof(int));
    (void)prompt;
    for (i = 0; i < room; ++i) {
        values[i] = kUnset;
    }
    count = e->getArrayOfInts(values, max);
    fprintf(stderr, " %d [", count);
    for (i = 0; i < shown; ++i) {
        fprintf(stderr, i ? " %d" : "%d", values[i]);
    }
    fputc(']', stderr);
    for (i = bound; i < room; ++i) {
        if (values[i] != kUnset) {
            fputs(" overrun", stderr);
            break;
        }
    }
    free(values);
}

static void callGetExpressionV1(const Exports *e, const char *arg,
                                const char *prompt) {
    char op = '?';
    int n1 = kUnset, d1 = kUnset, n2 = kUnset, d2 = kUnset;
    int status = e->getExpressionV1(&op, &n1, &d1, &n2, &d2);
    (void)arg;
    (void)prompt;
    fprintf(stderr, " %d ", status);
    putChar(op);
    fprintf(stderr, " %d %d %d %d", n1, d1, n2, d2);
}

static void callGetExpressionV2(const Exports *e, const char *arg,
                                const char *prompt) {
    Expression x = e->getExpressionV2();
    (void)arg;
    (void)prompt;
    fputc(' ', stderr);
    putChar(x.op);
    fprintf(stderr, " %d %d %d %d", x.num1, x.den1, x.num2, x.den2);
}

/* The readers given a null word, buffer, array or output: NAME.null, with
 * the arguments NAME takes (getExpressionV1.null:K, K which of its five
 * pointers is null). */
static void callGetStringV1Null(const Exports *e, const char *arg,
                                const char *prompt) {
    /* On purpose against the declaration's [static 256], which a compiler
     * checks only for a null it can see. */
    char *volatile none = NULL;
    (void)arg;
    e->getStringV1(prompt, none);
}

static void callGetStringV2Null(const Exports *e, const char *arg,
                                const char *prompt) {
    prompt = strchr(arg, ':');
    e->getStringV2(prompt ? prompt + 1 : NULL, NULL, atoi(arg));
}

static void callGetArrayOfIntsNull(const Exports *e, const char *arg,
                                   const char *prompt) {
    (void)prompt;
    fprintf(stderr, " %d", e->getArrayOfInts(NULL, atoi(arg)));
}

static void callGetExpressionV1Null(const Exports *e, const char *arg,
                                    const char *prompt) {
    char op = '?';
    int fields[4] = {kUnset, kUnset, kUnset, kUnset};
    int null = atoi(arg);
    (void)prompt;
    fprintf(stderr, " %d",
            e->getExpressionV1(
                null == 0 ? NULL : &op, null == 1 ? NULL : &fields[0],
                null == 2 ? NULL : &fields[1], null == 3 ? NULL : &fields[2],
                null == 4 ? NULL : &fields[3]));
}

/* WIDTH:ROW,ROW,...: the rows laid out as a table of fixed-width strings,
 * sorted, and reported in their new order. */
static void sortStrings(void (*sort)(char *, int, int), const char *layout) {
    char table[kGuardedSize];
    int width = atoi(layout);
    const char *rows = strchr(layout, ':');
    int count = 0, i;
    memset(table, 0, sizeof table);
    for (rows = rows ? rows + 1 : ""; *rows != '\0' && width > 0;) {
        size_t length = strcspn(rows, ",");
        if ((size_t)(count + 1) * (size_t)width > sizeof table ||
            length >= (size_t)width) {
            fputs("bad table\n", stderr);
            exit(2);
        }
        memcpy(table + count * width, rows, length);
        ++count;
        rows += length + (rows[length] == ',');
    }
    sort(table, count, width);
    for (i = 0; i < count; ++i) {
        fputc(' ', stderr);
        putString(table + i * width, strlen(table + i * width));
    }
}

static void callSortStringArrayInc(const Exports *e, const char *arg,
                                   const char *prompt) {
    (void)prompt;
    sortStrings(e->sortStringArrayInc, arg);
}

static void callSortStringArrayDec(const Exports *e, const char *arg,
                                   const char *prompt) {
    (void)prompt;
    sortStrings(e->sortStringArrayDec, arg);
}

/* Sorts the comma-separated ints of `list` and reports them in their new
 * order. */
static void sortInts(void (*sort)(int *, int), const char *list) {
    int values[kMaxItems];
    int count = 0, i;
    while (*list != '\0' && count < kMaxItems) {
        values[count++] = atoi(list);
        list += strcspn(list, ",");
        list += *list == ',';
    }
    sort(values, count);
    for (i = 0; i < count; ++i) {
        fprintf(stderr, " %d", values[i]);
    }
}

static void callSortIntArrayInc(const Exports *e, const char *arg,
                                const char *prompt) {
    (void)prompt;
    sortInts(e->sortIntArrayInc, arg);
}

static void callSortIntArrayDec(const Exports *e, const char *arg,
                                const char *prompt) {
    (void)prompt;
    sortInts(e->sortIntArrayDec, arg);
}

static int signOf(int v) { return (v > 0) - (v < 0); }

/* A,B: the sign of the comparator's result for the ints A and B. */
static void compareInts(int (*compare)(const void *, const void *),
                        const char *arg) {
    const char *second = strchr(arg, ',');
    int a = atoi(arg), b = second ? atoi(second + 1) : 0;
    fprintf(stderr, " %d", signOf(compare(&a, &b)));
}

static void callCompIntInc(const Exports *e, const char *arg,
                           const char *prompt) {
    (void)prompt;
    compareInts(e->compIntInc, arg);
}

static void callCompIntDec(const Exports *e, const char *arg,
                           const char *prompt) {
    (void)prompt;
    compareInts(e->compIntDec, arg);
}

/* A,B: the sign of the comparator's result for the strings A and B. */
static void compareStrings(int (*compare)(const void *, const void *),
                           const char *arg) {
    char a[kGuardedSize];
    const char *b = strchr(arg, ',');
    size_t length = b ? (size_t)(b - arg) : strlen(arg);
    if (length >= sizeof a) {
        length = sizeof a - 1;
    }
    memcpy(a, arg, length);
    a[length] = '\0';
    fprintf(stderr, " %d", signOf(compare(a, b ? b + 1 : "")));
}

static void callCompare4inc(const Exports *e, const char *arg,
                            const char *prompt) {
    (void)prompt;
    compareStrings(e->compare4inc, arg);
}

static void callCompare4dec(const Exports *e, const char *arg,
                            const char *prompt) {
    (void)prompt;
    compareStrings(e->compare4dec, arg);
}

static void callHostChar(const Exports *e, const char *arg,
                         const char *prompt) {
    (void)e;
    (void)arg;
    (void)prompt;
    fprintf(stderr, " %d", getchar());
}

static void callHostUngetc(const Exports *e, const char *arg,
                           const char *prompt) {
    (void)e;
    (void)prompt;
    fprintf(stderr, " %d", ungetc(atoi(arg) & 0xff, stdin));
}

static void callHostLine(const Exports *e, const char *arg,
                         const char *prompt) {
    (void)e;
    (void)arg;
    (void)prompt;
    fputc(' ', stderr);
    hostRead(0);
}

static void callHostRest(const Exports *e, const char *arg,
                         const char *prompt) {
    (void)e;
    (void)arg;
    (void)prompt;
    fputc(' ', stderr);
    hostRead(1);
}

static void callRawRest(const Exports *e, const char *arg, const char *prompt) {
    (void)e;
    (void)arg;
    (void)prompt;
    fputc(' ', stderr);
    rawRead();
}

/* Every call the host can make: one for each export, and the host's own
 * reads. An export without its call here stops the host before it starts
 * (see main). */
static const struct {
    const char *name;
    Call *run;
} kCalls[] = {
    {"compIntDec", callCompIntDec},
    {"compIntInc", callCompIntInc},
    {"compare4dec", callCompare4dec},
    {"compare4inc", callCompare4inc},
/* Each reading operation's call is callOp, Op its name in the list. */
#define PLORN_READING(op, name, shape) {#name, call##op},
#include "reading_calls.h"
    {"getStringV1.null", callGetStringV1Null},
    {"getStringV2.null", callGetStringV2Null},
    {"getArrayOfInts.null", callGetArrayOfIntsNull},
    {"getExpressionV1.null", callGetExpressionV1Null},
    {"sortIntArrayDec", callSortIntArrayDec},
    {"sortIntArrayInc", callSortIntArrayInc},
    {"sortStringArrayDec", callSortStringArrayDec},
    {"sortStringArrayInc", callSortStringArrayInc},
    {"hostLine", callHostLine},
    {"hostChar", callHostChar},
    {"hostUngetc", callHostUngetc},
    {"hostRest", callHostRest},
    {"rawRest", callRawRest},
};

static Call *callNamed(const char *name) {
    size_t i;
    for (i = 0; i < sizeof kCalls / sizeof kCalls[0]; ++i) {
        if (strcmp(kCalls[i].name, name) == 0) {
            return kCalls[i].run;
        }
    }
    return NULL;
}

/* The module's exports, as src/libplorn.def lists them. */
static const char *const kExportNames[] = {
#define PLORN_EXPORT(name, ordinal) #name,
#include "plorn_exports.h"
#undef PLORN_EXPORT
};

static int isExport(const char *name) {
    size_t i;
    for (i = 0; i < sizeof kExportNames / sizeof kExportNames[0]; ++i) {
        if (strcmp(kExportNames[i], name) == 0) {
            return 1;
        }
    }
    return 0;
}

/* Whether every export has its call; each one without is named. */
static int knowsEveryExport(void) {
    int all = 1;
    size_t i;
    for (i = 0; i < sizeof kExportNames / sizeof kExportNames[0]; ++i) {
        if (callNamed(kExportNames[i]) == NULL) {
            fprintf(stderr, "plorn_host: no call for the export %s\n",
                    kExportNames[i]);
            all = 0;
        }
    }
    return all;
}

enum { kNameSize = 32 };

/* The NAME of a call written NAME or NAME:ARG, cut to fit. */
static void nameOf(const char *call, char name[kNameSize]) {
    size_t length = strcspn(call, ":");
    if (length >= kNameSize) {
        length = kNameSize - 1;
    }
    memcpy(name, call, length);
    name[length] = '\0';
}

/* NAME or NAME:ARG: the call and its outcome as one "@ " line. */
static void runCall(const Exports *e, const char *call) {
    const char *arg = strchr(call, ':');
    char name[kNameSize];
    Call *run;
    nameOf(call, name);
    fprintf(stderr, "@ %s ->", name);
    run = callNamed(name);
    if (run == NULL) {
        fprintf(stderr, " unknown call\n");
        exit(2);
    }
    /* No argument at all: the prompt is a null pointer. */
    run(e, arg ? arg + 1 : "", arg ? arg + 1 : NULL);
    fputc('\n', stderr);
}

int main(int argc, char **argv) {
    int first = 1, i;
    ModuleHandle module;
    Exports exports;
    char name[kNameSize];

    if (first < argc && strcmp(argv[first], "--unbuffered") == 0) {
        setvbuf(stdout, NULL, _IONBF, 0);
        ++first;
    }
    if (first >= argc) {
        fputs("usage: plorn_host [--unbuffered] MODULE CALL...\n", stderr);
        return 2;
    }
    if (!knowsEveryExport()) {
        return 2;
    }
    module = loadModule(argv[first]);
    if (module == NULL) {
        fprintf(stderr, "cannot load %s\n", argv[first]);
        return 2;
    }
    if (!resolveAll(module, &exports)) {
        return 2;
    }
    for (i = first + 1; i < argc; ++i) {
        nameOf(argv[i], name);
        if (strcmp(argv[i], "unload") == 0) {
            unloadModule(module);
            module = NULL;
            fputs("@ unload\n", stderr);
        } else if (module == NULL && isExport(name)) {
            fputs("call after unload\n", stderr);
            return 2;
        } else {
            runCall(&exports, argv[i]);
        }
    }
    if (module != NULL) {
        unloadModule(module);
    }
    return 0;
}
