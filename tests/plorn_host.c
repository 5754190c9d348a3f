/*
 * A test host that loads libplorn at run time by file name, as any
 * foreign-function host would, resolves all sixteen exports, and makes the
 * calls named on its command line, in order:
 *
 *   plorn_host [--unbuffered] MODULE CALL...
 *
 *   getInt:PROMPT  getFloat:PROMPT  getChar:PROMPT  getStringV1:PROMPT
 *   getStringV2:SIZE:PROMPT  getArrayOfInts:MAX
 *   getExpressionV1  getExpressionV2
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
 * prompt. The comparators report the sign of their result.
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

typedef struct Exports {
    int (*compIntDec)(const void *, const void *);
    int (*compIntInc)(const void *, const void *);
    int (*compare4dec)(const void *, const void *);
    int (*compare4inc)(const void *, const void *);
    int (*getArrayOfInts)(int *, int);
    char (*getChar)(const char *);
    int (*getExpressionV1)(char *, int *, int *, int *, int *);
    Expression (*getExpressionV2)(void);
    float (*getFloat)(const char *);
    int (*getInt)(const char *);
    void (*getStringV1)(const char *, char *);
    void (*getStringV2)(const char *, char *, int);
    void (*sortIntArrayDec)(int *, int);
    void (*sortIntArrayInc)(int *, int);
    void (*sortStringArrayDec)(char *, int, int);
    void (*sortStringArrayInc)(char *, int, int);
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

#define RESOLVE(module, exports, name)                                         \
    resolve(module, #name, &(exports)->name, sizeof(exports)->name)

static int resolveAll(ModuleHandle module, Exports *e) {
    return RESOLVE(module, e, compIntDec) & RESOLVE(module, e, compIntInc) &
           RESOLVE(module, e, compare4dec) & RESOLVE(module, e, compare4inc) &
           RESOLVE(module, e, getArrayOfInts) & RESOLVE(module, e, getChar) &
           RESOLVE(module, e, getExpressionV1) &
           RESOLVE(module, e, getExpressionV2) & RESOLVE(module, e, getFloat) &
           RESOLVE(module, e, getInt) & RESOLVE(module, e, getStringV1) &
           RESOLVE(module, e, getStringV2) &
           RESOLVE(module, e, sortIntArrayDec) &
           RESOLVE(module, e, sortIntArrayInc) &
           RESOLVE(module, e, sortStringArrayDec) &
           RESOLVE(module, e, sortStringArrayInc);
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

static void sortStrings(const Exports *e, int ascending, const char *layout) {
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
    (ascending ? e->sortStringArrayInc : e->sortStringArrayDec)(table, count,
                                                                width);
    for (i = 0; i < count; ++i) {
        fputc(' ', stderr);
        putString(table + i * width, strlen(table + i * width));
    }
}

static int signOf(int v) { return (v > 0) - (v < 0); }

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

static void runCall(const Exports *e, const char *call) {
    const char *arg = strchr(call, ':');
    const char *prompt;
    size_t nameLength = arg ? (size_t)(arg - call) : strlen(call);
    char name[32];
    if (nameLength >= sizeof name) {
        nameLength = sizeof name - 1;
    }
    memcpy(name, call, nameLength);
    name[nameLength] = '\0';
    /* No argument at all: the prompt is a null pointer. */
    prompt = arg ? arg + 1 : NULL;
    arg = arg ? arg + 1 : "";

    fprintf(stderr, "@ %s ->", name);
    if (strcmp(name, "getInt") == 0) {
        fprintf(stderr, " %d", e->getInt(prompt));
    } else if (strcmp(name, "getFloat") == 0) {
        fprintf(stderr, " %.9g", (double)e->getFloat(prompt));
    } else if (strcmp(name, "getChar") == 0) {
        fputc(' ', stderr);
        putChar(e->getChar(prompt));
    } else if (strcmp(name, "getStringV1") == 0) {
        char *buffer = newBlock(PLORN_WORD_CAPACITY, 1);
        memset(buffer, kMarker, roomOf(PLORN_WORD_CAPACITY));
        memcpy(buffer, "old", 4);
        e->getStringV1(prompt, buffer);
        fputc(' ', stderr);
        putGuarded(buffer, PLORN_WORD_CAPACITY);
        free(buffer);
    } else if (strcmp(name, "getStringV2") == 0) {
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
    } else if (strcmp(name, "getArrayOfInts") == 0) {
        int max = atoi(arg), count, i;
        int shown = max < 0 ? 0 : max > kMaxItems ? kMaxItems : max;
        int bound = max > 0 ? max : 0;
        int room = bound + (kExactBuffers ? 0 : kMaxItems);
        int *values = newBlock((size_t)room, sizeof(int));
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
    } else if (strcmp(name, "getExpressionV1") == 0) {
        char op = '?';
        int n1 = kUnset, d1 = kUnset, n2 = kUnset, d2 = kUnset;
        int status = e->getExpressionV1(&op, &n1, &d1, &n2, &d2);
        fprintf(stderr, " %d ", status);
        putChar(op);
        fprintf(stderr, " %d %d %d %d", n1, d1, n2, d2);
    } else if (strcmp(name, "getExpressionV2") == 0) {
        Expression x = e->getExpressionV2();
        fputc(' ', stderr);
        putChar(x.op);
        fprintf(stderr, " %d %d %d %d", x.num1, x.den1, x.num2, x.den2);
    } else if (strcmp(name, "sortStringArrayInc") == 0) {
        sortStrings(e, 1, arg);
    } else if (strcmp(name, "sortStringArrayDec") == 0) {
        sortStrings(e, 0, arg);
    } else if (strcmp(name, "sortIntArrayInc") == 0) {
        sortInts(e->sortIntArrayInc, arg);
    } else if (strcmp(name, "sortIntArrayDec") == 0) {
        sortInts(e->sortIntArrayDec, arg);
    } else if (strcmp(name, "compIntInc") == 0 ||
               strcmp(name, "compIntDec") == 0) {
        const char *second = strchr(arg, ',');
        int a = atoi(arg), b = second ? atoi(second + 1) : 0;
        int (*compare)(const void *, const void *) =
            strcmp(name, "compIntInc") == 0 ? e->compIntInc : e->compIntDec;
        fprintf(stderr, " %d", signOf(compare(&a, &b)));
    } else if (strcmp(name, "compare4inc") == 0 ||
               strcmp(name, "compare4dec") == 0) {
        char a[kGuardedSize];
        const char *b = strchr(arg, ',');
        size_t length = b ? (size_t)(b - arg) : strlen(arg);
        int (*compare)(const void *, const void *) =
            strcmp(name, "compare4inc") == 0 ? e->compare4inc : e->compare4dec;
        if (length >= sizeof a) {
            length = sizeof a - 1;
        }
        memcpy(a, arg, length);
        a[length] = '\0';
        fprintf(stderr, " %d", signOf(compare(a, b ? b + 1 : "")));
    } else if (strcmp(name, "hostLine") == 0) {
        fputc(' ', stderr);
        hostRead(0);
    } else if (strcmp(name, "hostChar") == 0) {
        fprintf(stderr, " %d", getchar());
    } else if (strcmp(name, "hostUngetc") == 0) {
        fprintf(stderr, " %d", ungetc(atoi(arg) & 0xff, stdin));
    } else if (strcmp(name, "hostRest") == 0) {
        fputc(' ', stderr);
        hostRead(1);
    } else if (strcmp(name, "rawRest") == 0) {
        fputc(' ', stderr);
        rawRead();
    } else {
        fprintf(stderr, " unknown call\n");
        exit(2);
    }
    fputc('\n', stderr);
}

int main(int argc, char **argv) {
    int first = 1, i;
    ModuleHandle module;
    Exports exports;

    if (first < argc && strcmp(argv[first], "--unbuffered") == 0) {
        setvbuf(stdout, NULL, _IONBF, 0);
        ++first;
    }
    if (first >= argc) {
        fputs("usage: plorn_host [--unbuffered] MODULE CALL...\n", stderr);
        return 2;
    }
    module = loadModule(argv[first]);
    if (module == NULL) {
        fprintf(stderr, "cannot load %s\n", argv[first]);
        return 2;
    }
    if (!resolveAll(module, &exports)) {
        fputs("an export is missing\n", stderr);
        return 2;
    }
    for (i = first + 1; i < argc; ++i) {
        if (strcmp(argv[i], "unload") == 0) {
            unloadModule(module);
            module = NULL;
            fputs("@ unload\n", stderr);
        } else if (module == NULL && strncmp(argv[i], "host", 4) != 0 &&
                   strcmp(argv[i], "rawRest") != 0) {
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
