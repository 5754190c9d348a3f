/*
 * What the Universal C runtime's <stdio.h> declares, cut down to what the
 * UCRT host uses: the build machine has no Windows SDK. The functions are
 * those that ucrtbase.dll exports (ucrtbase.def); stdin and stdout are its
 * own streams, which are not those of msvcrt.dll.
 */
#ifndef PLORN_TEST_UCRT_STDIO_H
#define PLORN_TEST_UCRT_STDIO_H

#define NULL ((void *)0)

typedef struct _iobuf FILE;

__declspec(dllimport) FILE *__cdecl __acrt_iob_func(unsigned index);
#define stdin (__acrt_iob_func(0))
#define stdout (__acrt_iob_func(1))

__declspec(dllimport) int __cdecl fputs(const char *text, FILE *stream);
__declspec(dllimport) int __cdecl fflush(FILE *stream);
__declspec(dllimport) char *__cdecl fgets(char *line, int size, FILE *stream);

#endif
