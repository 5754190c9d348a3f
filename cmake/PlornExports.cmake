# Reads the export list of a module definition file and writes the matching
# ELF version script, so that the .def file stays the one list of exports.
#
#   plorn_read_def_exports(<def-file> <out-var>)
#   plorn_write_version_script(<def-file> <map-file> [NODE <name>])
#
# NODE names the version node that the exports belong to (for example
# PLORN_1); without it they are unversioned.

function(plorn_read_def_exports def_file out_var)
    file(STRINGS "${def_file}" lines)
    set(in_exports FALSE)
    set(names)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE ";.*$" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        elseif(line STREQUAL "EXPORTS")
            set(in_exports TRUE)
        elseif(in_exports AND line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+@[0-9]+$")
            list(APPEND names "${CMAKE_MATCH_1}")
        elseif(in_exports)
            message(FATAL_ERROR "${def_file}: cannot read export line '${line}'")
        endif()
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "${def_file}: no exports found")
    endif()
    set(${out_var} "${names}" PARENT_SCOPE)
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
