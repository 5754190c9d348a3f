# Symbolises getInt in each shipped module from its debug file, as a crash
# report is read: the export's address is taken from the stripped module
# alone, and addr2line finds the function and its line in plorn.cpp from
# the debug file. For this machine's packages gdb also finds the file by
# the module's build ID in the unpacked libplorn1 and libplorn1-dbgsym, as
# it does once both are installed.
#
#   cmake -DPACKAGE_DIR=... -DWORK_DIR=... -DVERSION=... -DLIBDIR=<triplet>
#         [-DARCH=<arm64> -DADDR2LINE=<that machine's addr2line>]
#         -P check_debug.cmake
#
# With ARCH, only that machine's Debian packages are checked, without gdb.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
find_tool(GDB gdb)
if(NOT ADDR2LINE)
    find_tool(ADDR2LINE addr2line)
endif()
if(NOT ARCH)
    set(native ON)
    set(ARCH amd64)
endif()
string(REGEX MATCH "^[0-9]+" major "${VERSION}")

# The address of getInt in a module without debug information: from the
# dynamic symbols of an ELF file, from gdb for a DLL.
function(address_of module var)
    if(module MATCHES "\\.so\\.")
        run(COMMAND readelf --dyn-syms -W "${module}" OUTPUT_VARIABLE out)
        if(NOT out MATCHES " ([0-9a-f]+) +[0-9]+ FUNC +GLOBAL +DEFAULT +[0-9]+ getInt@")
            message(FATAL_ERROR "${module} exports no getInt:\n${out}")
        endif()
        set(${var} "0x${CMAKE_MATCH_1}" PARENT_SCOPE)
        return()
    endif()
    run(COMMAND "${GDB}" -batch -nx -ex "info address getInt" "${module}"
        OUTPUT_VARIABLE out)
    if(NOT out MATCHES "Symbol \"getInt\" is at (0x[0-9a-f]+) in a file compiled without debugging")
        message(FATAL_ERROR "${module}: gdb finds no getInt without debug information:\n${out}")
    endif()
    set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(symbolise module debug_file)
    address_of("${module}" address)
    run(COMMAND "${ADDR2LINE}" -f -e "${debug_file}" "${address}" OUTPUT_VARIABLE out)
    if(NOT out MATCHES "^getInt\n(\\./)?src/plorn\\.cpp:[0-9]+")
        message(FATAL_ERROR "${debug_file} does not symbolise getInt at ${address}:\n${out}")
    endif()
    string(REPLACE "\n" " " out "${out}")
    message(STATUS "${module}: ${address} is ${out}")
endfunction()

# Linux: the module of libplorn1, its debug file from libplorn1-dbgsym.
set(runtime_deb "${PACKAGE_DIR}/libplorn${major}_${VERSION}_${ARCH}.deb")
set(debug_deb "${PACKAGE_DIR}/libplorn${major}-dbgsym_${VERSION}_${ARCH}.ddeb")
if(NOT EXISTS "${runtime_deb}" OR NOT EXISTS "${debug_deb}")
    message(FATAL_ERROR "no libplorn${major} or libplorn${major}-dbgsym in ${PACKAGE_DIR}")
endif()
set(root "${WORK_DIR}/root")
foreach(deb IN LISTS runtime_deb debug_deb)
    run(COMMAND dpkg-deb -x "${deb}" "${root}")
endforeach()
set(module "${root}/usr/lib/${LIBDIR}/libplorn.so.${VERSION}")
file(GLOB_RECURSE debug_files "${root}/usr/lib/debug/.build-id/*.debug")
list(LENGTH debug_files count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "libplorn${major}-dbgsym holds [${debug_files}], not one debug file")
endif()
symbolise("${module}" "${debug_files}")
if(NOT native)
    return()
endif()
run(COMMAND "${GDB}" -batch -nx -iex "set debug-file-directory ${root}/usr/lib/debug"
            -ex "info line getInt" "${module}" OUTPUT_VARIABLE out)
if(NOT out MATCHES "Line [0-9]+ of \"(\\./)?src/plorn\\.cpp\"")
    message(FATAL_ERROR "gdb does not find ${module}'s debug file by its build ID:\n${out}")
endif()

# Windows: the DLL of the zip, libplorn.dll.debug from the debug zip.
foreach(zip IN ITEMS win64 win64-debug)
    run(COMMAND "${CMAKE_COMMAND}" -E tar xf
                "${PACKAGE_DIR}/libplorn-${VERSION}-${zip}.zip"
        WORKING_DIRECTORY "${WORK_DIR}")
endforeach()
symbolise("${WORK_DIR}/libplorn-${VERSION}-win64/bin/libplorn.dll"
          "${WORK_DIR}/libplorn-${VERSION}-win64-debug/bin/libplorn.dll.debug")
