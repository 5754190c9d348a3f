# Checks the Debian packages that CPack made: unpacked with dpkg-deb, their
# files and links, the library's SONAME, the control data (Depends from
# dpkg-shlibdeps, shlibs, the ldconfig trigger), pkg-config on the unpacked
# tree, and lintian, which must report no error.
#
#   cmake -DPACKAGE_DIR=... -DWORK_DIR=... -DVERSION=... -DREADELF=... -P check_deb.cmake
cmake_minimum_required(VERSION 3.25)

function(run var)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}: ${failed}\n${out}${err}")
    endif()
    set(${var} "${out}" PARENT_SCOPE)
endfunction()

function(expect what actual expected)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${what}:\n  [${actual}]\nexpected\n  [${expected}]")
    endif()
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/list_tree.cmake")

string(REGEX MATCH "^[0-9]+" major "${VERSION}")
set(runtime "libplorn${major}")
set(development "libplorn-dev")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(runtime_files
    "usr/lib/libplorn.so.${major} -> libplorn.so.${VERSION}"
    usr/lib/libplorn.so.${VERSION}
    usr/share/doc/${runtime}/changelog.gz
    usr/share/doc/${runtime}/copyright)
set(development_files
    usr/include/plorn.h
    usr/include/plorn.hpp
    usr/lib/cmake/plorn/plornConfig.cmake
    usr/lib/cmake/plorn/plornConfigVersion.cmake
    usr/lib/cmake/plorn/plornTargets-release.cmake
    usr/lib/cmake/plorn/plornTargets.cmake
    "usr/lib/libplorn.so -> libplorn.so.${major}"
    usr/lib/pkgconfig/libplorn.pc
    usr/share/doc/${development}/README.md
    usr/share/doc/${development}/changelog.gz
    usr/share/doc/${development}/copyright)

set(debs)
foreach(package IN ITEMS ${runtime} ${development})
    set(deb "${PACKAGE_DIR}/${package}_${VERSION}_amd64.deb")
    if(NOT EXISTS "${deb}")
        message(FATAL_ERROR "no package ${deb}")
    endif()
    list(APPEND debs "${deb}")
    set(root "${WORK_DIR}/${package}")
    run(ignored dpkg-deb -x "${deb}" "${root}")
    run(ignored dpkg-deb -e "${deb}" "${WORK_DIR}/${package}.control")
    # Both into one tree too, as dpkg installs them.
    run(ignored dpkg-deb -x "${deb}" "${WORK_DIR}/both")
    list_tree("${root}" files)
    if(package STREQUAL runtime)
        set(expected ${runtime_files})
    else()
        set(expected ${development_files})
    endif()
    list(SORT expected)
    list(JOIN files "\n  " files)
    list(JOIN expected "\n  " expected)
    expect("files of ${package}" "${files}" "${expected}")
    run(version dpkg-deb -f "${deb}" Version)
    expect("version of ${package}" "${version}" "${VERSION}\n")
endforeach()

# The module: its SONAME, and that it is stripped.
run(dynamic "${READELF}" -d "${WORK_DIR}/${runtime}/usr/lib/libplorn.so.${VERSION}")
if(NOT dynamic MATCHES "Library soname: \\[libplorn\\.so\\.${major}\\]")
    message(FATAL_ERROR "SONAME is not libplorn.so.${major}:\n${dynamic}")
endif()
run(sections "${READELF}" -S -W "${WORK_DIR}/${runtime}/usr/lib/libplorn.so.${VERSION}")
if(sections MATCHES "\\.debug_|\\.symtab")
    message(FATAL_ERROR "the packaged module is not stripped:\n${sections}")
endif()

# Control data.
list(GET debs 0 runtime_deb)
list(GET debs 1 development_deb)
run(depends dpkg-deb -f "${runtime_deb}" Depends)
if(NOT depends MATCHES "^libc6 \\(>= [0-9.]+\\)\n$")
    message(FATAL_ERROR "${runtime} Depends: [${depends}], not libc6 from dpkg-shlibdeps")
endif()
run(depends dpkg-deb -f "${development_deb}" Depends)
expect("${development} Depends" "${depends}" "${runtime} (= ${VERSION})\n")
file(READ "${WORK_DIR}/${runtime}.control/shlibs" shlibs)
expect("${runtime} shlibs" "${shlibs}" "libplorn ${major} ${runtime} (>= ${VERSION})\n")
file(READ "${WORK_DIR}/${runtime}.control/triggers" triggers)
expect("${runtime} triggers" "${triggers}" "activate-noawait ldconfig\n")

# libplorn.pc finds the unpacked tree from where it lies.
find_program(pkg_config NAMES pkg-config pkgconf REQUIRED NO_CACHE)
set(ENV{PKG_CONFIG_PATH} "${WORK_DIR}/both/usr/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
run(flags "${pkg_config}" --cflags --libs libplorn)
separate_arguments(flags UNIX_COMMAND "${flags}")
set(resolved)
foreach(flag IN LISTS flags)
    if(flag MATCHES "^-([IL])(.*)$")
        file(REAL_PATH "${CMAKE_MATCH_2}" dir)
        set(flag "-${CMAKE_MATCH_1}${dir}")
    endif()
    list(APPEND resolved "${flag}")
endforeach()
file(REAL_PATH "${WORK_DIR}/both/usr" usr)
expect("pkg-config --cflags --libs libplorn" "${resolved}"
       "-I${usr}/include;-L${usr}/lib;-lplorn")

# lintian: no error; what it warns about is shown.
find_program(lintian lintian REQUIRED NO_CACHE)
execute_process(COMMAND "${lintian}" --fail-on error ${debs}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("lintian:\n${out}${err}")
if(failed)
    message(FATAL_ERROR "lintian reports errors (exit ${failed})")
endif()
