# Whether this machine has what the test suite needs to configure:
# GoogleTest (the installed package, or Debian's sources to build), a
# Python 3 interpreter and mandoc. The library and the example hosts need
# none of them.
#
#   plorn_missing_test_tools(<var>)
#
# sets <var> to one entry per missing tool, "what (Debian's package)", or
# to an empty list when nothing is missing. tests/run-all.sh installs them
# all (the list is tests/packages.txt).
function(plorn_missing_test_tools var)
    set(missing)
    find_package(GTest CONFIG QUIET)
    set(PLORN_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
        "GoogleTest sources to build when no installed package fits")
    if(NOT TARGET GTest::gtest_main
       AND NOT EXISTS "${PLORN_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
        list(APPEND missing "GoogleTest (Debian's googletest)")
    endif()
    find_package(Python3 QUIET COMPONENTS Interpreter)
    if(NOT Python3_Interpreter_FOUND)
        list(APPEND missing "Python 3 (Debian's python3)")
    endif()
    # The pages are checked by the native build only.
    if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
        find_program(PLORN_MANDOC mandoc)
        if(NOT PLORN_MANDOC)
            list(APPEND missing "mandoc (Debian's mandoc)")
        endif()
    endif()
    set(${var} "${missing}" PARENT_SCOPE)
endfunction()
