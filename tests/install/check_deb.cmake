# Checks the Debian packages of the release: unpacked with dpkg-deb, their
# files and links (the library in the multiarch directory), the library's
# SONAME, the control data (Depends from dpkg-shlibdeps, Multi-Arch, shlibs,
# symbols, the ldconfig trigger and no maintainer script), the changelog,
# pkg-config on the unpacked tree, and lintian, which must report no tag at
# all, pedantic and informational ones included.
#
# The manual pages are compressed as Debian has them, and man finds each
# export's page in the unpacked tree as a user's `man NAME` finds it.
#
# With an emulator, the consumer of consumer.cmake is built with the
# machine's C compiler against the unpacked packages and run, under qemu
# for another machine, with the packaged library.
#
#   cmake -DPACKAGE_DIR=... -DWORK_DIR=... -DVERSION=... -DLIBDIR=<triplet>
#         -DREADELF=... -DDEF_FILE=<src/libplorn.def> [-DARCH=<arm64>]
#         [-DC_COMPILER=... -DEMULATOR=<qemu;-L;root>]
#         [-DHARDENING_CHECK=<hardening-check>] -P check_deb.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

function(expect what actual expected)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${what}:\n  [${actual}]\nexpected\n  [${expected}]")
    endif()
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/list_tree.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/manual.cmake")

string(REGEX MATCH "^[0-9]+" major "${VERSION}")
if(NOT ARCH)
    set(ARCH amd64)
endif()
set(runtime "libplorn${major}")
set(development "libplorn-dev")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(lib "usr/lib/${LIBDIR}")
set(runtime_files
    "${lib}/libplorn.so.${major} -> libplorn.so.${VERSION}"
    ${lib}/libplorn.so.${VERSION}
    usr/share/doc/${runtime}/changelog.gz
    usr/share/doc/${runtime}/copyright)
set(development_files
    usr/include/plorn.h
    usr/include/plorn.hpp
    ${lib}/cmake/plorn/plornConfig.cmake
    ${lib}/cmake/plorn/plornConfigVersion.cmake
    ${lib}/cmake/plorn/plornTargets-release.cmake
    ${lib}/cmake/plorn/plornTargets.cmake
    "${lib}/libplorn.so -> libplorn.so.${major}"
    ${lib}/pkgconfig/libplorn.pc
    usr/share/doc/${development}/README.md
    usr/share/doc/${development}/changelog.gz
    usr/share/doc/${development}/copyright)

set(debs)
foreach(package IN ITEMS ${runtime} ${development})
    set(deb "${PACKAGE_DIR}/${package}_${VERSION}_${ARCH}.deb")
    if(NOT EXISTS "${deb}")
        message(FATAL_ERROR "no package ${deb}")
    endif()
    list(APPEND debs "${deb}")
    set(root "${WORK_DIR}/${package}")
    run(COMMAND dpkg-deb -x "${deb}" "${root}")
    run(COMMAND dpkg-deb -e "${deb}" "${WORK_DIR}/${package}.control")
    # Both into one tree too, as dpkg installs them.
    run(COMMAND dpkg-deb -x "${deb}" "${WORK_DIR}/both")
    list_tree("${root}" files)
    if(package STREQUAL runtime)
        set(expected ${runtime_files})
    else()
        set(expected ${development_files})
        check_manual(files usr/share/man/man3 .3.gz "${DEF_FILE}")
    endif()
    list(SORT expected)
    list(JOIN files "\n  " files)
    list(JOIN expected "\n  " expected)
    expect("files of ${package}" "${files}" "${expected}")
    run(COMMAND dpkg-deb -f "${deb}" Version OUTPUT_VARIABLE version)
    expect("version of ${package}" "${version}" "${VERSION}\n")
    run(COMMAND dpkg-deb -f "${deb}" Multi-Arch OUTPUT_VARIABLE multiarch)
    expect("Multi-Arch of ${package}" "${multiarch}" "same\n")
    run(COMMAND dpkg-deb -f "${deb}" Architecture OUTPUT_VARIABLE architecture)
    expect("Architecture of ${package}" "${architecture}" "${ARCH}\n")
    foreach(script IN ITEMS preinst postinst prerm postrm)
        if(EXISTS "${WORK_DIR}/${package}.control/${script}")
            message(FATAL_ERROR "${package} has a ${script} script")
        endif()
    endforeach()
    # The changelog holds the released entries of CHANGELOG.md.
    run(COMMAND sh -c "gzip -dc '${root}/usr/share/doc/${package}/changelog.gz'"
        OUTPUT_VARIABLE changelog)
    if(NOT changelog MATCHES "^libplorn \\(${VERSION}\\) unstable; urgency=medium\n\n(  \\[ [A-Za-z]+ \\]\n)?  \\* "
       OR changelog MATCHES "CHANGELOG.md of the source")
        message(FATAL_ERROR "${package}'s changelog.gz is not CHANGELOG.md's:\n${changelog}")
    endif()
endforeach()

# The module: its SONAME, and that it is stripped.
run(COMMAND "${READELF}" -d "${WORK_DIR}/${runtime}/${lib}/libplorn.so.${VERSION}"
    OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "Library soname: \\[libplorn\\.so\\.${major}\\]")
    message(FATAL_ERROR "SONAME is not libplorn.so.${major}:\n${dynamic}")
endif()
run(COMMAND "${READELF}" -S -W "${WORK_DIR}/${runtime}/${lib}/libplorn.so.${VERSION}"
    OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.debug_|\\.symtab")
    message(FATAL_ERROR "the packaged module is not stripped:\n${sections}")
endif()

# Debian's hardening-check (devscripts), where the machine has it, on the
# packaged module.
if(HARDENING_CHECK)
    run(COMMAND "${HARDENING_CHECK}" "${WORK_DIR}/${runtime}/${lib}/libplorn.so.${VERSION}"
        OUTPUT_VARIABLE hardening)
    message(STATUS "${hardening}")
endif()

# Control data.
list(GET debs 0 runtime_deb)
list(GET debs 1 development_deb)
run(COMMAND dpkg-deb -f "${runtime_deb}" Depends OUTPUT_VARIABLE depends)
if(NOT depends MATCHES "^libc6 \\(>= [0-9.]+\\)\n$")
    message(FATAL_ERROR "${runtime} Depends: [${depends}], not libc6 from dpkg-shlibdeps")
endif()
run(COMMAND dpkg-deb -f "${development_deb}" Depends OUTPUT_VARIABLE depends)
expect("${development} Depends" "${depends}" "${runtime} (= ${VERSION})\n")
file(READ "${WORK_DIR}/${runtime}.control/shlibs" shlibs)
expect("${runtime} shlibs" "${shlibs}" "libplorn ${major} ${runtime} (>= ${VERSION})\n")
file(READ "${WORK_DIR}/${runtime}.control/triggers" triggers)
expect("${runtime} triggers" "${triggers}" "activate-noawait ldconfig\n")
# The symbols file names every export, in the version node, and nothing else.
file(STRINGS "${WORK_DIR}/${runtime}.control/symbols" symbol_lines REGEX "^ ")
set(symbols)
foreach(line IN LISTS symbol_lines)
    string(REGEX REPLACE "^ ([^@ ]+)@PLORN_${major} [0-9.]+$" "\\1" name "${line}")
    list(APPEND symbols "${name}")
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PlornExports.cmake")
plorn_read_def_exports("${CMAKE_CURRENT_LIST_DIR}/../../src/libplorn.def" exports)
list(APPEND exports PLORN_${major})
list(SORT exports)
list(SORT symbols)
expect("${runtime} symbols" "${symbols}" "${exports}")

# libplorn.pc is installed for /usr: pkg-config passes no system directory,
# only the library.
find_program(pkg_config NAMES pkg-config pkgconf REQUIRED NO_CACHE)
set(ENV{PKG_CONFIG_PATH} "${WORK_DIR}/both/${lib}/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# As pkg-config runs on the packages' own machine.
set(ENV{PKG_CONFIG_SYSTEM_LIBRARY_PATH} "/${lib}:/usr/lib:/lib")
run(COMMAND "${pkg_config}" --cflags libplorn OUTPUT_VARIABLE cflags)
string(STRIP "${cflags}" cflags)
expect("pkg-config --cflags libplorn" "${cflags}" "")
run(COMMAND "${pkg_config}" --libs libplorn OUTPUT_VARIABLE libs)
string(STRIP "${libs}" libs)
expect("pkg-config --libs libplorn" "${libs}" "-lplorn")
run(COMMAND "${pkg_config}" --variable=libdir libplorn OUTPUT_VARIABLE libdir)
string(STRIP "${libdir}" libdir)
expect("libdir of libplorn.pc" "${libdir}" "/${lib}")

# The pages: gzip -9n leaves no name and no time stamp in the header (the
# flags byte and the four bytes of the time are zero), and man, pointed at
# the unpacked tree, shows each export's page.
plorn_read_def_exports("${DEF_FILE}" names)
set(man_dir "${WORK_DIR}/both/usr/share/man")
file(GLOB pages "${man_dir}/man3/*.gz")
foreach(page IN LISTS pages)
    if(IS_SYMLINK "${page}")
        continue()
    endif()
    file(READ "${page}" header LIMIT 8 HEX)
    if(NOT header MATCHES "^1f8b0800000000")
        message(FATAL_ERROR "${page} is not compressed with gzip -9n: ${header}")
    endif()
endforeach()
# libplorn(3) shows the version the header states.
run(COMMAND gzip -dc "${man_dir}/man3/libplorn.3.gz" OUTPUT_VARIABLE page)
string(REGEX MATCH "\n\\.Os [^\n]*" shown "${page}")
expect("libplorn(3)'s version" "${shown}" "\n.Os libplorn ${VERSION}")
find_program(man man REQUIRED NO_CACHE)
foreach(name IN LISTS names ITEMS libplorn)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env MANPAGER=cat MANWIDTH=200
                MAN_DISABLE_SECCOMP=1 LC_ALL=C.UTF-8
                "${man}" -M "${man_dir}" 3 "${name}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE shown ERROR_VARIABLE err)
    if(failed OR NOT shown MATCHES "\nNAME\n[^\n]*[ ,]${name}[ ,]")
        message(FATAL_ERROR "man 3 ${name} (exit ${failed}):\n${err}${shown}")
    endif()
endforeach()

# The packaged library at work, on its own machine or under its emulator.
if(EMULATOR)
    run(COMMAND "${CMAKE_COMMAND}" -DMODE=plain
                "-DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}"
                "-DBINARY_DIR=${WORK_DIR}/consumer" "-DPREFIX=${WORK_DIR}/both/usr"
                "-DLIBDIR=lib/${LIBDIR}" "-DC_COMPILER=${C_COMPILER}"
                "-DEMULATOR=${EMULATOR}"
                -P "${CMAKE_CURRENT_LIST_DIR}/consumer.cmake" OUTPUT_VARIABLE out)
    message(STATUS "${out}")
endif()

# lintian: no tag at all, down to the pedantic and informational ones, on
# the debug symbols package too.
file(GLOB ddebs "${PACKAGE_DIR}/*_${VERSION}_*.ddeb")
list(APPEND debs ${ddebs})
find_program(lintian lintian REQUIRED NO_CACHE)
execute_process(COMMAND "${lintian}" --pedantic --display-info
                        --display-experimental --fail-on error,warning,info,pedantic ${debs}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("lintian:\n${out}${err}")
if(failed OR out MATCHES "(^|\n)[EWIPX]: ")
    message(FATAL_ERROR "lintian reports tags (exit ${failed})")
endif()
