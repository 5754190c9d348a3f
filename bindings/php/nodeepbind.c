/*
 * Preloaded before AddressSanitizer's runtime into a php that loads the
 * asan build of libplorn: Debian's php opens its extensions (ffi.so among
 * them) with RTLD_DEEPBIND, which the sanitizer refuses to run with. This
 * dlopen passes every call on without that flag.
 */
#define _GNU_SOURCE
#include <dlfcn.h>

void *dlopen(const char *file, int flags) {
    static void *(*next)(const char *, int);
    if (!next)
        *(void **)&next = dlsym(RTLD_NEXT, "dlopen");
    return next(file, flags & ~RTLD_DEEPBIND);
}
