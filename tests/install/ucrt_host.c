/*
 * A host on the Universal C runtime, as Visual C++ builds one: compiled by
 * clang for x86_64-pc-windows-msvc and linked by lld-link against
 * libplorn.lib and ucrtbase.dll, whose stdin and stdout it uses. They are
 * not the streams of msvcrt.dll, through which the library prints and
 * reads. Built three ways, each run with both streams on pipes:
 *
 *   PLORN_LATE    flushes its own stdout around a prompt: the prompt still
 *                 waits in msvcrt.dll's buffer until the process ends
 *   PLORN_RECIPE  also calls flush_plorn_output(), the lines of libplorn(3)
 *                 (taken from the page into flush_plorn_output.h): the
 *                 prompt comes out in its place
 *   PLORN_MIXED   reads a line itself, from a pipe that holds two: its
 *                 runtime takes in both, and the library meets end of input
 */
#include <plorn.h>
#include <stdio.h>
#include <windows.h>

#include "flush_plorn_output.h"

void start(void) {
#if defined(PLORN_MIXED)
    char line[16];
    int number;

    fgets(line, sizeof line, stdin);
    fputs(line, stdout);
    fflush(stdout);
    number = getInt("Number? ");
    flush_plorn_output();
    fputs(number == 0 ? "library: 0\n" : "library: a number\n", stdout);
    if (fgets(line, sizeof line, stdin) != NULL) {
        fputs(line, stdout);
    }
    fflush(stdout);
    ExitProcess(0);
#else
    int number;

    fputs("host: before\n", stdout);
    fflush(stdout);
    number = getInt("Number? ");
#if defined(PLORN_RECIPE)
    flush_plorn_output();
#else
    (void)flush_plorn_output; /* not called: the prompt stays behind */
#endif
    fputs("host: after\n", stdout);
    fflush(stdout);
    ExitProcess(number == 42 ? 0 : 1);
#endif
}
