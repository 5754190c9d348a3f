/*
 * What <windows.h> declares of KERNEL32, cut down to what the UCRT host
 * uses (kernel32.def): the build machine has no Windows SDK.
 */
#ifndef PLORN_TEST_WINDOWS_H
#define PLORN_TEST_WINDOWS_H

typedef struct HINSTANCE__ *HMODULE;
typedef long long(__stdcall *FARPROC)(void);

__declspec(dllimport) HMODULE __stdcall GetModuleHandleA(const char *name);
__declspec(dllimport) FARPROC
    __stdcall GetProcAddress(HMODULE module, const char *name);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(
    unsigned int code);

#endif
