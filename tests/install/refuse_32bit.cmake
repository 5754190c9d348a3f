# A 32-bit build (-m32) stops when CMake configures it, with the project's
# own error that says why. The compiler checks only compile (a 32-bit C
# library need not be installed), so the project's check is what stops it.
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DC_COMPILER=... -DCXX_COMPILER=...
#         -P refuse_32bit.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}"
            "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
            -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32
            -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY
            -DPLORN_BUILD_TESTS=OFF -DPLORN_BUILD_EXAMPLES=OFF
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \n]+" " " said "${err}")
if(NOT failed OR NOT said MATCHES "CMake Error at CMakeLists\\.txt:[0-9]+ \\(message\\): libplorn is built for 64-bit targets only, and this compiler makes 32-bit code\\.")
    message(FATAL_ERROR "a 32-bit configure was not refused (exit ${failed}):\n${out}${err}")
endif()
message(STATUS "refused: ${said}")
file(REMOVE_RECURSE "${BINARY_DIR}")
