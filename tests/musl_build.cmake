# Builds the library and the test host against musl instead of glibc, with
# Debian's musl-tools, so that this build's console tests can drive them:
# the library through its own CMake build (cmake/musl.cmake), the host, a
# C program of the tests, with musl-gcc directly.
#
#   cmake -DSOURCE_DIR=<project> -DBINARY_DIR=<dir> -DEXPORTS_DIR=<dir of
#         plorn_exports.h> -P musl_build.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/install/run.cmake")

run(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}"
            "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/musl.cmake"
            -DCMAKE_BUILD_TYPE=Release -DPLORN_BUILD_TESTS=OFF
            -DPLORN_BUILD_EXAMPLES=OFF -DPLORN_INSTALL=OFF)
run(COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}")
run(COMMAND musl-gcc -std=c99 -O2 -Wall -Wextra -Wpedantic
            -Werror "-I${SOURCE_DIR}/include" "-I${EXPORTS_DIR}"
            "${SOURCE_DIR}/tests/plorn_host.c" -o "${BINARY_DIR}/plorn_host")
# Both bind to musl's C library, not glibc's.
foreach(file IN ITEMS libplorn.so plorn_host)
    file(STRINGS "${BINARY_DIR}/${file}" glibc REGEX "libc\\.so\\.6")
    if(glibc)
        message(FATAL_ERROR "${file} names glibc's libc.so.6")
    endif()
endforeach()
