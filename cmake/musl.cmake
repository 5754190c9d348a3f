# Builds against musl instead of glibc, with Debian's musl-tools: musl-gcc,
# the machine's gcc given musl's headers, start files and C library. It
# compiles the library's C++ too (no C++ runtime is needed or linked), told
# to look for no C++ headers but musl's.
set(CMAKE_SYSTEM_NAME Linux)
find_program(PLORN_MUSL_GCC musl-gcc REQUIRED)
set(CMAKE_C_COMPILER "${PLORN_MUSL_GCC}")
set(CMAKE_CXX_COMPILER "${PLORN_MUSL_GCC}")
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++")
# The compiler checks would link a C++ program with libstdc++.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
