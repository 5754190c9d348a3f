# Installs the build into a fresh prefix, as a user does, and checks what
# lands there: every component into PREFIX, the runtime component alone
# into PREFIX-runtime.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DCONFIG=... -DLIBDIR=... -DWINDOWS=ON|OFF
#         -DVERSION=... -DSOURCE_DIR=... -P install.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

function(install_into prefix)
    file(REMOVE_RECURSE "${prefix}")
    run(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                --config "${CONFIG}" ${ARGN})
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/list_tree.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/manual.cmake")

function(expect_tree prefix)
    list_tree("${prefix}" actual)
    if(ARGV1 STREQUAL "MANUAL")
        # A page for every export: man pages on Linux, HTML on Windows.
        if(WINDOWS)
            check_manual(actual share/doc/libplorn/manual .html
                         "${SOURCE_DIR}/src/libplorn.def" EXTRA index.html)
        else()
            check_manual(actual share/man/man3 .3 "${SOURCE_DIR}/src/libplorn.def")
        endif()
        list(POP_FRONT ARGN)
    endif()
    set(expected ${ARGN})
    list(SORT expected)
    if(NOT actual STREQUAL expected)
        list(JOIN actual "\n  " a)
        list(JOIN expected "\n  " e)
        message(FATAL_ERROR "${prefix} holds\n  ${a}\nexpected\n  ${e}")
    endif()
endfunction()

set(doc share/doc/libplorn)
string(TOLOWER "${CONFIG}" config_lower)
if(config_lower STREQUAL "")
    set(config_lower noconfig)
endif()
set(cmake_package
    ${LIBDIR}/cmake/plorn/plornConfig.cmake
    ${LIBDIR}/cmake/plorn/plornConfigVersion.cmake
    ${LIBDIR}/cmake/plorn/plornTargets.cmake
    ${LIBDIR}/cmake/plorn/plornTargets-${config_lower}.cmake)
set(development
    include/plorn.h include/plorn.hpp ${cmake_package} ${LIBDIR}/pkgconfig/libplorn.pc
    ${doc}/README.md ${doc}/CHANGELOG.md)
if(WINDOWS)
    set(runtime bin/libplorn.dll ${doc}/LICENSE)
    list(APPEND development
        ${LIBDIR}/libplorn.dll.a ${LIBDIR}/libplorn.lib ${LIBDIR}/libplorn.def)
else()
    set(runtime
        ${LIBDIR}/libplorn.so.${VERSION} "${LIBDIR}/libplorn.so.1 -> libplorn.so.${VERSION}"
        ${doc}/LICENSE)
    list(APPEND development "${LIBDIR}/libplorn.so -> libplorn.so.1")
endif()

install_into("${PREFIX}-runtime" --component runtime)
expect_tree("${PREFIX}-runtime" ${runtime})

install_into("${PREFIX}")
expect_tree("${PREFIX}" MANUAL ${runtime} ${development})

# The header installed is the one of the source, which stands alone.
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                "${SOURCE_DIR}/include/plorn.h" "${PREFIX}/include/plorn.h"
                RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "the installed plorn.h differs from include/plorn.h")
endif()
