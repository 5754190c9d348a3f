# The C++ wrapper (bindings/cpp). Its own tests, plorn_test.cpp, are the
# cpp_wrapper test of tests/CMakeLists.txt.

# plorn::raw and the wrapper against the export list.
add_test(NAME cpp_exports
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/bindings/cpp/check_exports.py"
            "${CMAKE_CXX_COMPILER}")
set_tests_properties(cpp_exports PROPERTIES ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

if(NOT PLORN_SANITIZER)
    # The README's examples as a new CMake project against a prefix the
    # library is installed in from a read-only copy of this tree.
    add_test(NAME cpp_examples
        COMMAND "${CMAKE_COMMAND}" -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/cpp-examples -DCONFIG=$<CONFIG>
                -DGENERATOR=${CMAKE_GENERATOR} -DCXX=${CMAKE_CXX_COMPILER}
                -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                -P "${PROJECT_SOURCE_DIR}/bindings/cpp/check-examples.cmake")
endif()

# Arguments of another type than int where C takes an int do not compile.
add_test(NAME cpp_refused_at_compile_time
    COMMAND "${CMAKE_COMMAND}" -DCXX=${CMAKE_CXX_COMPILER}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P "${PROJECT_SOURCE_DIR}/bindings/cpp/check-refused.cmake")

# Started with standard input closed, the session reads meet end of input.
plorn_stdin_closed_test(cpp same)

# The C session host too (bindings/c has no tests of its own): with
# standard input closed its reads meet end of input.
plorn_stdin_closed_test(c same)
