# Compiles refused.cpp once per refused call: each must fail on a deleted
# overload of plorn.hpp (not on some other error), and the same calls with
# int arguments must compile.
#
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<this tree> -P check-refused.cmake
cmake_minimum_required(VERSION 3.25)

set(refused_calls 6)
foreach(case RANGE ${refused_calls})
    execute_process(
        COMMAND "${CXX}" -std=c++20 -fsyntax-only -DPLORN_REFUSED=${case}
                "-I${SOURCE_DIR}/include" "-I${SOURCE_DIR}/bindings/cpp"
                "${SOURCE_DIR}/bindings/cpp/refused.cpp"
        RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(case EQUAL 0)
        if(failed)
            message(FATAL_ERROR "the calls with int arguments do not compile:\n${out}")
        endif()
    elseif(NOT failed)
        message(FATAL_ERROR "refused call ${case} of refused.cpp compiles")
    elseif(NOT out MATCHES "deleted")
        message(FATAL_ERROR "refused call ${case} fails, but not on a deleted overload:\n${out}")
    endif()
endforeach()
