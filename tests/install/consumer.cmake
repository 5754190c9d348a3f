# Builds one outside consumer of libplorn and runs it with its input on a
# pipe, then compares what the library printed and what the consumer said.
#
#   cmake -DMODE=<cmake|pkg-config|plain|msvc> -DSOURCE_DIR=... -DBINARY_DIR=...
#         [-DPREFIX=<install prefix>] [-DCMAKE_ARGS=a|b|...]
#         [-DGENERATOR=...] [-DC_COMPILER=...] [-DEMULATOR=<wine>]
#         [-DWINDOWS=ON] [-DNO_TESTS=ON] -P consumer.cmake
#
# cmake       configures and builds the CMake project in SOURCE_DIR
# pkg-config  compiles consumer.c with C_COMPILER and the flags that
#             `pkg-config --cflags --libs libplorn` gives for PREFIX
# plain       compiles consumer.c with C_COMPILER given PREFIX/include and
#             PREFIX/LIBDIR (an unpacked package, or another machine's)
# msvc        compiles msvc_host.c with clang for the Microsoft ABI and links
#             it with lld-link against PREFIX/lib/libplorn.lib
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

string(REPLACE "|" ";" CMAKE_ARGS "${CMAKE_ARGS}")
file(REMOVE_RECURSE "${BINARY_DIR}")
file(MAKE_DIRECTORY "${BINARY_DIR}")
set(run_env)

if(MODE STREQUAL "cmake")
    set(program "${BINARY_DIR}/consumer${SUFFIX}")
    run(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}"
                -G "${GENERATOR}" ${CMAKE_ARGS})
    run(COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}")
    if(NO_TESTS)
        # Embedded, the library brings no test of its own.
        run(COMMAND "${CMAKE_CTEST_COMMAND}" -N --test-dir "${BINARY_DIR}"
            OUTPUT_VARIABLE listed)
        if(NOT listed MATCHES "Total Tests: 0")
            message(FATAL_ERROR "the embedded library added tests:\n${listed}")
        endif()
        # Nor does it join the embedding project's install.
        run(COMMAND "${CMAKE_COMMAND}" --install "${BINARY_DIR}"
            --prefix "${BINARY_DIR}/installed")
        file(GLOB_RECURSE installed RELATIVE "${BINARY_DIR}/installed"
             "${BINARY_DIR}/installed/*")
        if(installed)
            message(FATAL_ERROR "the embedded library installed ${installed}")
        endif()
        file(GLOB_RECURSE built_programs RELATIVE "${BINARY_DIR}"
             "${BINARY_DIR}/*_test" "${BINARY_DIR}/plorn_host*"
             "${BINARY_DIR}/calculator*")
        if(built_programs)
            message(FATAL_ERROR "the embedded library built ${built_programs}")
        endif()
    endif()
elseif(MODE STREQUAL "pkg-config")
    find_tool(pkg_config pkg-config pkgconf)
    set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
    run(COMMAND "${pkg_config}" --cflags --libs libplorn OUTPUT_VARIABLE flags)
    string(STRIP "${flags}" flags)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(program "${BINARY_DIR}/consumer")
    run(COMMAND "${C_COMPILER}" -Wall -Wextra -Wpedantic -Werror
                "${SOURCE_DIR}/consumer.c" ${flags} -o "${program}")
    # As the README says for a prefix that the dynamic linker does not know.
    set(run_env "LD_LIBRARY_PATH=${PREFIX}/${LIBDIR}")
elseif(MODE STREQUAL "plain")
    set(program "${BINARY_DIR}/consumer")
    run(COMMAND "${C_COMPILER}" -Wall -Wextra -Wpedantic -Werror
                "${SOURCE_DIR}/consumer.c" "-I${PREFIX}/include"
                "-L${PREFIX}/${LIBDIR}" -lplorn -o "${program}")
    set(run_env "LD_LIBRARY_PATH=${PREFIX}/${LIBDIR}")
elseif(MODE STREQUAL "msvc")
    find_tool(clang clang clang-16 clang-15 clang-14)
    find_tool(lld_link lld-link lld-link-16 lld-link-15 lld-link-14)
    find_tool(dlltool llvm-dlltool llvm-dlltool-16 llvm-dlltool-15 llvm-dlltool-14)
    set(program "${BINARY_DIR}/msvc_host.exe")
    run(COMMAND "${dlltool}" -m i386:x86-64 -d "${SOURCE_DIR}/kernel32.def"
                -l "${BINARY_DIR}/kernel32.lib")
    run(COMMAND "${clang}" --target=x86_64-pc-windows-msvc -O2 -ffreestanding
                -fno-builtin -fno-stack-protector -Wall -Wextra -Werror
                -I "${PREFIX}/include" -c "${SOURCE_DIR}/msvc_host.c"
                -o "${BINARY_DIR}/msvc_host.obj")
    run(COMMAND "${lld_link}" /nologo /nodefaultlib /entry:start /subsystem:console
                "/out:${program}" "${BINARY_DIR}/msvc_host.obj"
                "${PREFIX}/lib/libplorn.lib" "${BINARY_DIR}/kernel32.lib")
    # It binds to the library through its import table, and needs nothing
    # but the library and KERNEL32.
    find_tool(readobj llvm-readobj llvm-readobj-16 llvm-readobj-15 llvm-readobj-14)
    run(COMMAND "${readobj}" --coff-imports "${program}" OUTPUT_VARIABLE imports)
    string(REGEX MATCHALL "\n *Name: [^\n]*" dlls "${imports}")
    list(TRANSFORM dlls REPLACE "^\n *Name: " "")
    if(NOT dlls STREQUAL "libplorn.dll;KERNEL32.dll")
        message(FATAL_ERROR "msvc_host.exe imports from [${dlls}]")
    endif()
    file(COPY "${PREFIX}/bin/libplorn.dll" DESTINATION "${BINARY_DIR}")
else()
    message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()

# The input goes through a pipe, written by another process.
if(MODE STREQUAL "msvc")
    set(input "42 3 5 -7 9")
    set(expected_output
        "decremental_sort completed \nNumber? Dose plithos stoixeiwn (max=4):"
        "Dose 1 item:Dose 2 item:Dose 3 item:"
        "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ")
    set(expected_verdict "msvc host: ok\n")
else()
    set(input "42\nhello world\n")
    set(expected_output "incremental_sort completed\nNumber? Word? ")
    set(expected_verdict "consumer: ok\n")
endif()
string(CONCAT expected_output ${expected_output})
if(WINDOWS)
    # Standard output is in text mode there.
    string(REPLACE "\n" "\r\n" expected_output "${expected_output}")
endif()

# Into files, which keep every byte, compared in hexadecimal: CMake drops the
# CR of a CR LF both from captured output and from a file read as text.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E echo_append "${input}"
    COMMAND "${CMAKE_COMMAND}" -E env ${run_env} ${EMULATOR} "${program}"
    RESULT_VARIABLE failed
    OUTPUT_FILE "${BINARY_DIR}/stdout" ERROR_FILE "${BINARY_DIR}/stderr"
    TIMEOUT 120)
file(READ "${BINARY_DIR}/stdout" output HEX)
file(READ "${BINARY_DIR}/stderr" verdict)
string(HEX "${expected_output}" expected_hex)
if(failed OR NOT output STREQUAL expected_hex
   OR NOT verdict STREQUAL expected_verdict)
    file(READ "${BINARY_DIR}/stdout" text)
    message(FATAL_ERROR "${program}: exit ${failed}\n"
        "standard output:  [${text}]\n"
        "in hexadecimal:   ${output}\n"
        "expected:         ${expected_hex}\n"
        "standard error:   [${verdict}]\n"
        "expected:         [${expected_verdict}]")
endif()
message(STATUS "${program}: ${verdict}")
