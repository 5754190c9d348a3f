/*
 * A host built for the Microsoft ABI, as Visual C++ builds one: compiled by
 * clang for x86_64-pc-windows-msvc and linked by lld-link against
 * libplorn.lib, with no C runtime of its own. Every call into the library
 * goes through the program's import table; the host's own output uses
 * KERNEL32 alone (WriteFile on standard error), so that standard output
 * holds only what the library printed through msvcrt.dll.
 *
 * Standard input, a pipe: "42 3 5 -7 9" with no newline, then its end.
 */
#include <plorn.h>

typedef void *HANDLE;
#define STD_ERROR_HANDLE ((unsigned long)-12)
__declspec(dllimport) HANDLE __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void *data,
                                              unsigned long size,
                                              unsigned long *written,
                                              void *overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(
    unsigned int code);

static int failures;

static void say(const char *text) {
    unsigned long size = 0, written = 0;
    while (text[size] != '\0') {
        ++size;
    }
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, size, &written, 0);
}

static void check(int ok, const char *what) {
    if (!ok) {
        say("msvc host: FAILED: ");
        say(what);
        say("\n");
        ++failures;
    }
}

static int same(const char *a, const char *b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

void start(void) {
    int values[4];
    int items[4];
    char table[3][8];
    int a = -5, b = 5, number, count;
    Expression e;

    values[0] = 3;
    values[1] = -1;
    values[2] = 2;
    values[3] = 0;
    sortIntArrayInc(values, 4);
    check(values[0] == -1 && values[1] == 0 && values[2] == 2 && values[3] == 3,
          "sortIntArrayInc");
    check(compIntInc(&a, &b) == -1 && compIntDec(&a, &b) == 1,
          "compIntInc and compIntDec");
    check(compare4inc("Zebra", "apple") < 0 &&
              compare4dec("Zebra", "apple") > 0,
          "compare4inc and compare4dec");

    for (count = 0; count < 8; ++count) {
        table[0][count] = "fig"[count < 3 ? count : 3];
        table[1][count] = "apple"[count < 5 ? count : 5];
        table[2][count] = "pear"[count < 4 ? count : 4];
    }
    sortStringArrayDec(&table[0][0], 3, 8);
    check(same(table[0], "pear") && same(table[1], "fig") &&
              same(table[2], "apple"),
          "sortStringArrayDec");

    number = getInt("Number? ");
    check(number == 42, "getInt");
    items[3] = 1234;
    count = getArrayOfInts(items, 4);
    check(count == 3 && items[0] == 5 && items[1] == -7 && items[2] == 9 &&
              items[3] == 1234,
          "getArrayOfInts");
    /* The record comes back by value through the hidden result pointer of
     * the x64 calling convention; at end of input op is -1, the rest 0. */
    e = getExpressionV2();
    check(e.op == -1 && e.num1 == 0 && e.den1 == 0 && e.num2 == 0 &&
              e.den2 == 0,
          "getExpressionV2 at end of input");

    if (failures == 0) {
        say("msvc host: ok\n");
    }
    ExitProcess(failures == 0 ? 0 : 1);
}
