/*
 * A program outside the tree that uses the installed (or embedded) library
 * the way its users do: it includes <plorn.h>, links the module at build
 * time and calls it. It checks what the calls did and reports on standard
 * error, so that standard output holds only what the library printed.
 *
 * Standard input, a pipe: "42\nhello world\n".
 */
#include <plorn.h>

#include <stdio.h>
#include <string.h>

#if !defined(PLORN_VERSION_MAJOR) || !defined(PLORN_VERSION_MINOR) ||          \
    !defined(PLORN_VERSION_PATCH)
#error "plorn.h does not state its version"
#endif

static int failures = 0;

static void check(int ok, const char *what) {
    if (!ok) {
        fprintf(stderr, "consumer: FAILED: %s\n", what);
        failures += 1;
    }
}

int main(void) {
    int values[5] = {3, -1, 2147483647, -2147483647 - 1, 0};
    int a = 7, b = 9;
    char table[3][8] = {"pear", "apple", "fig"};
    char version[32];
    char word[PLORN_WORD_CAPACITY];
    int number;

    sprintf(version, "%d.%d.%d", PLORN_VERSION_MAJOR, PLORN_VERSION_MINOR,
            PLORN_VERSION_PATCH);
    check(strcmp(version, PLORN_VERSION) == 0, "PLORN_VERSION");
#ifdef PLORN_EXPECTED_VERSION
    check(strcmp(PLORN_VERSION, PLORN_EXPECTED_VERSION) == 0,
          "the header of another version");
#endif

    check(compIntInc(&a, &b) == -1 && compIntDec(&a, &b) == 1 &&
              compIntInc(&b, &b) == 0,
          "compIntInc and compIntDec");
    check(compare4inc("apple", "apples") < 0 && compare4dec("b", "a") < 0,
          "compare4inc and compare4dec");

    sortIntArrayInc(values, 5);
    check(values[0] == -2147483647 - 1 && values[1] == -1 && values[2] == 0 &&
              values[3] == 3 && values[4] == 2147483647,
          "sortIntArrayInc");
    sortIntArrayDec(values, 5);
    check(values[0] == 2147483647 && values[4] == -2147483647 - 1,
          "sortIntArrayDec");

    sortStringArrayInc(&table[0][0], 3, 8);
    check(strcmp(table[0], "apple") == 0 && strcmp(table[1], "fig") == 0 &&
              strcmp(table[2], "pear") == 0,
          "sortStringArrayInc");

    number = getInt("Number? ");
    check(number == 42, "getInt");
    strcpy(word, "unchanged");
    getStringV1("Word? ", word);
    check(strcmp(word, "hello") == 0, "getStringV1");

    fflush(stdout);
    if (failures == 0) {
        fprintf(stderr, "consumer: ok\n");
    }
    return failures == 0 ? 0 : 1;
}
