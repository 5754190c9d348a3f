# Checks the Windows archive that CPack made: what it holds, with nothing
# more, and that its DLL is the one the build made.
#
#   cmake -DPACKAGE_DIR=... -DWORK_DIR=... -DVERSION=... -DDLL=... -P check_zip.cmake
cmake_minimum_required(VERSION 3.25)

set(zip "${PACKAGE_DIR}/libplorn-${VERSION}-win64.zip")
if(NOT EXISTS "${zip}")
    message(FATAL_ERROR "no archive ${zip}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${zip}"
                RESULT_VARIABLE failed OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(failed)
    message(FATAL_ERROR "cannot list ${zip}: ${err}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$")
list(SORT entries)
set(expected
    bin/libplorn.dll
    include/plorn.h
    include/plorn.hpp
    lib/cmake/plorn/plornConfig.cmake
    lib/cmake/plorn/plornConfigVersion.cmake
    lib/cmake/plorn/plornTargets-release.cmake
    lib/cmake/plorn/plornTargets.cmake
    lib/libplorn.def
    lib/libplorn.dll.a
    lib/libplorn.lib
    lib/pkgconfig/libplorn.pc
    share/doc/libplorn/CHANGELOG.md
    share/doc/libplorn/LICENSE
    share/doc/libplorn/README.md)
list(SORT expected)
if(NOT entries STREQUAL expected)
    list(JOIN entries "\n  " a)
    list(JOIN expected "\n  " e)
    message(FATAL_ERROR "${zip} holds\n  ${a}\nexpected\n  ${e}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zip}"
                WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE failed)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                "${WORK_DIR}/bin/libplorn.dll" "${DLL}" RESULT_VARIABLE differs)
if(failed OR differs)
    message(FATAL_ERROR "the archive's bin/libplorn.dll is not the build's")
endif()
message(STATUS "${zip}: ${listing}")
