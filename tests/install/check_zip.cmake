# Checks the Windows archive of the release: what it holds, all in one
# folder named as the archive, with nothing more (the manual as HTML, a
# page for every export), and that its DLL is the one the build made.
#
#   cmake -DPACKAGE_DIR=... -DWORK_DIR=... -DVERSION=... -DDLL=...
#         -DDEF_FILE=<src/libplorn.def> -P check_zip.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

set(zip "${PACKAGE_DIR}/libplorn-${VERSION}-win64.zip")
if(NOT EXISTS "${zip}")
    message(FATAL_ERROR "no archive ${zip}")
endif()
run(COMMAND "${CMAKE_COMMAND}" -E tar tf "${zip}" OUTPUT_VARIABLE listing)
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$")
set(top "libplorn-${VERSION}-win64")
set(outside ${entries})
list(FILTER outside EXCLUDE REGEX "^${top}/")
if(outside)
    message(FATAL_ERROR "${zip} holds files outside ${top}/: ${outside}")
endif()
list(TRANSFORM entries REPLACE "^${top}/" "")
list(SORT entries)
include("${CMAKE_CURRENT_LIST_DIR}/manual.cmake")
check_manual(entries share/doc/libplorn/manual .html "${DEF_FILE}" EXTRA index.html)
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
run(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zip}" WORKING_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                "${WORK_DIR}/${top}/bin/libplorn.dll" "${DLL}" RESULT_VARIABLE differs)
if(failed OR differs)
    message(FATAL_ERROR "the archive's bin/libplorn.dll is not the build's")
endif()
message(STATUS "${zip}: ${listing}")
