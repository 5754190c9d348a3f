# Reads the export list of a module definition file and writes what is made
# from it, so that the .def file stays the one list of exports: the ELF
# version script, and an X-macro header for the programs that must know
# every export.
#
#   plorn_read_def_exports(<def-file> <out-var> [ORDINALS <out-var>])
#   plorn_write_version_script(<def-file> <map-file> [NODE <name>])
#   plorn_add_exports_header(<target> <def-file> <header-file>)
#
# NODE names the version node that the exports belong to (for example
# PLORN_1); without it they are unversioned.
#
# plorn_add_exports_header() writes the header at build time, whenever the
# .def file changes, and makes <target> an interface library: a program
# that links it has the header on its include path, written before it is
# compiled. The header holds one line per export, in the order of the .def
# file:
#
#   PLORN_EXPORT(name, ordinal)
#
# and an includer defines PLORN_EXPORT before including it. Run as a script
# (cmake -DPLORN_DEF=<def-file> -DPLORN_EXPORTS_HEADER=<header-file> -P
# PlornExports.cmake), this file writes that header.

function(plorn_read_def_exports def_file out_var)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "ORDINALS" "")
    file(STRINGS "${def_file}" lines)
    set(in_exports FALSE)
    set(names)
    set(ordinals)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE ";.*$" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        elseif(line STREQUAL "EXPORTS")
            set(in_exports TRUE)
        elseif(in_exports AND line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+@([0-9]+)$")
            list(APPEND names "${CMAKE_MATCH_1}")
            list(APPEND ordinals "${CMAKE_MATCH_2}")
        elseif(in_exports)
            message(FATAL_ERROR "${def_file}: cannot read export line '${line}'")
        endif()
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "${def_file}: no exports found")
    endif()
    set(${out_var} "${names}" PARENT_SCOPE)
    if(arg_ORDINALS)
        set(${arg_ORDINALS} "${ordinals}" PARENT_SCOPE)
    endif()
endfunction()

function(plorn_write_version_script def_file map_file)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "NODE" "")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def_file}")
    plorn_read_def_exports("${def_file}" names)
    set(text "/* Generated from ${def_file}; edit that file instead. */\n${arg_NODE} {\n  global:\n")
    foreach(name IN LISTS names)
        string(APPEND text "    ${name};\n")
    endforeach()
    string(APPEND text "  local:\n    *;\n};\n")
    file(CONFIGURE OUTPUT "${map_file}" CONTENT "${text}" @ONLY)
endfunction()

function(plorn_write_exports_header def_file header_file)
    plorn_read_def_exports("${def_file}" names ORDINALS ordinals)
    set(text "/* Generated from ${def_file}; edit that file instead.\n")
    string(APPEND text " * One line per export: PLORN_EXPORT(name, ordinal). */\n")
    foreach(name ordinal IN ZIP_LISTS names ordinals)
        string(APPEND text "PLORN_EXPORT(${name}, ${ordinal})\n")
    endforeach()
    file(WRITE "${header_file}" "${text}")
endfunction()

function(plorn_add_exports_header target def_file header_file)
    add_custom_command(OUTPUT "${header_file}"
        COMMAND "${CMAKE_COMMAND}" "-DPLORN_DEF=${def_file}"
                "-DPLORN_EXPORTS_HEADER=${header_file}"
                -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        DEPENDS "${def_file}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        COMMENT "Listing the exports of ${def_file}"
        VERBATIM)
    # One target writes it, however many programs include it.
    add_custom_target(${target}_header DEPENDS "${header_file}")
    add_library(${target} INTERFACE)
    get_filename_component(directory "${header_file}" DIRECTORY)
    target_include_directories(${target} INTERFACE "${directory}")
    add_dependencies(${target} ${target}_header)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED PLORN_DEF AND DEFINED PLORN_EXPORTS_HEADER)
    plorn_write_exports_header("${PLORN_DEF}" "${PLORN_EXPORTS_HEADER}")
endif()
