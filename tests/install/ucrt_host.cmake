# A host on another C runtime than the library's: ucrt_host.c built for the
# Microsoft ABI against ucrtbase.dll, run under Wine with its output on a
# pipe. Without the recipe of libplorn(3) the prompt comes out last; with
# it, in its place; and a host reading standard input from a pipe itself
# leaves the library nothing to read.
#
#   cmake -DSOURCE_DIR=<tests/install> -DBINARY_DIR=... -DPREFIX=...
#         -DMANUAL=<man/libplorn.3> -DDOC=<docs/windows.md>
#         -DEMULATOR=<wine> -P ucrt_host.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

file(REMOVE_RECURSE "${BINARY_DIR}")
file(MAKE_DIRECTORY "${BINARY_DIR}")

# The recipe as the page shows it: the literal display after the comment
# line `.\" test recipe`.
file(STRINGS "${MANUAL}" page)
set(recipe "")
set(state before)
foreach(line IN LISTS page)
    if(state STREQUAL "before" AND line STREQUAL ".\\\" test recipe")
        set(state marker)
    elseif(state STREQUAL "marker")
        if(NOT line MATCHES "^\\.Bd -literal")
            message(FATAL_ERROR "${MANUAL}: no display after the recipe's marker")
        endif()
        set(state inside)
    elseif(state STREQUAL "inside")
        if(line STREQUAL ".Ed")
            set(state done)
            break()
        endif()
        string(REPLACE "\\e" "\\" line "${line}")
        string(REPLACE "\\&" "" line "${line}")
        string(APPEND recipe "${line}\n")
    endif()
endforeach()
if(NOT state STREQUAL "done" OR NOT recipe MATCHES "GetProcAddress")
    message(FATAL_ERROR "${MANUAL}: no recipe display found")
endif()
file(WRITE "${BINARY_DIR}/flush_plorn_output.h" "${recipe}")

# docs/windows.md shows the same lines: its code block after the marker
# `<!-- example flush-plorn-output -->`, without the list item's indent.
file(STRINGS "${DOC}" doc)
set(shown "")
set(state before)
foreach(line IN LISTS doc)
    string(STRIP "${line}" stripped)
    if(state STREQUAL "before" AND stripped STREQUAL "<!-- example flush-plorn-output -->")
        set(state marker)
    elseif(state STREQUAL "marker" AND stripped MATCHES "^```")
        set(state inside)
    elseif(state STREQUAL "inside")
        if(stripped STREQUAL "```")
            set(state done)
            break()
        endif()
        if(line MATCHES "^  ")
            string(SUBSTRING "${line}" 2 -1 line)
        endif()
        string(APPEND shown "${line}\n")
    endif()
endforeach()
if(NOT shown STREQUAL recipe)
    message(FATAL_ERROR "${DOC} does not show the recipe of ${MANUAL} "
                        "as it stands there:\n${shown}\n---\n${recipe}")
endif()

find_tool(clang clang clang-16 clang-15 clang-14)
find_tool(lld_link lld-link lld-link-16 lld-link-15 lld-link-14)
find_tool(dlltool llvm-dlltool llvm-dlltool-16 llvm-dlltool-15 llvm-dlltool-14)
foreach(dll IN ITEMS kernel32 ucrtbase)
    run(COMMAND "${dlltool}" -m i386:x86-64 -d "${SOURCE_DIR}/${dll}.def"
        -l "${BINARY_DIR}/${dll}.lib")
endforeach()
file(COPY "${PREFIX}/bin/libplorn.dll" DESTINATION "${BINARY_DIR}")

# Each way: the input, then the standard output expected, in text mode.
set(ways LATE RECIPE MIXED)
set(LATE_input "42\n")
set(LATE_output "host: before\nhost: after\nNumber? ")
set(RECIPE_input "42\n")
set(RECIPE_output "host: before\nNumber? host: after\n")
set(MIXED_input "12\n34\n")
set(MIXED_output "12\nNumber? library: 0\n34\n")

foreach(way IN LISTS ways)
    string(TOLOWER "${way}" name)
    set(program "${BINARY_DIR}/ucrt_${name}.exe")
    run(COMMAND "${clang}" --target=x86_64-pc-windows-msvc -O2 -ffreestanding
        -fno-builtin -fno-stack-protector -Wall -Wextra -Werror
        -DPLORN_${way} -I "${SOURCE_DIR}/ucrt" -I "${BINARY_DIR}"
        -I "${PREFIX}/include" -c "${SOURCE_DIR}/ucrt_host.c"
        -o "${BINARY_DIR}/ucrt_${name}.obj")
    run(COMMAND "${lld_link}" /nologo /nodefaultlib /entry:start /subsystem:console
        "/out:${program}" "${BINARY_DIR}/ucrt_${name}.obj"
        "${PREFIX}/lib/libplorn.lib" "${BINARY_DIR}/ucrtbase.lib"
        "${BINARY_DIR}/kernel32.lib")
    find_tool(readobj llvm-readobj llvm-readobj-16 llvm-readobj-15 llvm-readobj-14)
    run(COMMAND "${readobj}" --coff-imports "${program}"
        OUTPUT_VARIABLE imports)
    if(NOT imports MATCHES "Name: ucrtbase.dll" OR
       imports MATCHES "Name: msvcrt.dll")
        message(FATAL_ERROR "ucrt_${name}.exe does not take its stdio from "
                            "ucrtbase.dll alone:\n${imports}")
    endif()

    string(REPLACE "\n" "\r\n" expected "${${way}_output}")
    string(HEX "${expected}" expected_hex)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E echo_append "${${way}_input}"
        COMMAND ${EMULATOR} "${program}"
        RESULT_VARIABLE failed
        OUTPUT_FILE "${BINARY_DIR}/${name}.stdout"
        ERROR_FILE "${BINARY_DIR}/${name}.stderr"
        TIMEOUT 120)
    file(READ "${BINARY_DIR}/${name}.stdout" output HEX)
    if(failed OR NOT output STREQUAL expected_hex)
        file(READ "${BINARY_DIR}/${name}.stdout" text)
        file(READ "${BINARY_DIR}/${name}.stderr" errors)
        message(FATAL_ERROR "ucrt_${name}.exe: exit ${failed}\n"
            "standard output:  [${text}]\n"
            "in hexadecimal:   ${output}\n"
            "expected:         ${expected_hex}\n"
            "standard error:   [${errors}]")
    endif()
    message(STATUS "ucrt_${name}.exe: as expected")
endforeach()
