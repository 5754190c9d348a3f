// A stand-in for the module that a binding's tests load in its place (as
// PLORN_LIBRARY) to show that its checked layer never hands the library a
// null pointer for an array, buffer, table, output variable or value to
// compare, whatever the count or size, so that it does not depend on what
// the library does with null. Each function checks its pointers, aborts
// with a message naming the function and the parameter when one is null,
// and otherwise calls the module named by PLORN_GUARDED_LIBRARY. A null
// prompt, which prints nothing, passes.
#include <plorn.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#define PLORN_GUARD_API __attribute__((visibility("default")))

namespace {

void *guarded() {
    static void *module = [] {
        const char *path = std::getenv("PLORN_GUARDED_LIBRARY");
        void *opened = path != nullptr ? dlopen(path, RTLD_NOW) : nullptr;
        if (opened == nullptr) {
            std::fprintf(stderr, "null_guard: cannot load %s: %s\n",
                         path != nullptr ? path
                                         : "(PLORN_GUARDED_LIBRARY unset)",
                         dlerror());
            std::abort();
        }
        return opened;
    }();
    return module;
}

template <class Function> Function *real(Function *, const char *name) {
    return reinterpret_cast<Function *>(dlsym(guarded(), name));
}

void refuseNull(const void *pointer, const char *function,
                const char *parameter) {
    if (pointer == nullptr) {
        std::fprintf(stderr, "null_guard: %s was handed a null %s\n", function,
                     parameter);
        std::fflush(stderr);
        std::abort();
    }
}

} // namespace

// Calls the guarded module's function of the same name with the same
// arguments.
#define PLORN_CALL(name, ...) real(&::name, #name)(__VA_ARGS__)

extern "C" {

PLORN_GUARD_API int getInt(const char *prompt) {
    return PLORN_CALL(getInt, prompt);
}

PLORN_GUARD_API float getFloat(const char *prompt) {
    return PLORN_CALL(getFloat, prompt);
}

PLORN_GUARD_API char getChar(const char *prompt) {
    return PLORN_CALL(getChar, prompt);
}

PLORN_GUARD_API void getStringV1(const char *prompt, char *buffer) {
    refuseNull(buffer, "getStringV1", "buffer");
    PLORN_CALL(getStringV1, prompt, buffer);
}

PLORN_GUARD_API void getStringV2(const char *prompt, char *buffer, int size) {
    refuseNull(buffer, "getStringV2", "buffer");
    PLORN_CALL(getStringV2, prompt, buffer, size);
}

PLORN_GUARD_API int getArrayOfInts(int *values, int max) {
    refuseNull(values, "getArrayOfInts", "values");
    return PLORN_CALL(getArrayOfInts, values, max);
}

PLORN_GUARD_API int getExpressionV1(char *op, int *num1, int *den1, int *num2,
                                    int *den2) {
    refuseNull(op, "getExpressionV1", "op");
    refuseNull(num1, "getExpressionV1", "num1");
    refuseNull(den1, "getExpressionV1", "den1");
    refuseNull(num2, "getExpressionV1", "num2");
    refuseNull(den2, "getExpressionV1", "den2");
    return PLORN_CALL(getExpressionV1, op, num1, den1, num2, den2);
}

PLORN_GUARD_API Expression getExpressionV2(void) {
    return PLORN_CALL(getExpressionV2);
}

#define PLORN_GUARD_COMPARATOR(name)                                           \
    PLORN_GUARD_API int name(const void *a, const void *b) {                   \
        refuseNull(a, #name, "a");                                             \
        refuseNull(b, #name, "b");                                             \
        return PLORN_CALL(name, a, b);                                         \
    }
PLORN_GUARD_COMPARATOR(compIntInc)
PLORN_GUARD_COMPARATOR(compIntDec)
PLORN_GUARD_COMPARATOR(compare4inc)
PLORN_GUARD_COMPARATOR(compare4dec)

PLORN_GUARD_API void sortIntArrayInc(int *values, int count) {
    refuseNull(values, "sortIntArrayInc", "values");
    PLORN_CALL(sortIntArrayInc, values, count);
}

PLORN_GUARD_API void sortIntArrayDec(int *values, int count) {
    refuseNull(values, "sortIntArrayDec", "values");
    PLORN_CALL(sortIntArrayDec, values, count);
}

PLORN_GUARD_API void sortStringArrayInc(char *table, int count, int width) {
    refuseNull(table, "sortStringArrayInc", "table");
    PLORN_CALL(sortStringArrayInc, table, count, width);
}

PLORN_GUARD_API void sortStringArrayDec(char *table, int count, int width) {
    refuseNull(table, "sortStringArrayDec", "table");
    PLORN_CALL(sortStringArrayDec, table, count, width);
}

} // extern "C"
