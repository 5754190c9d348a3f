# The install scripts' one way to run a step:
#
#   run(COMMAND <command> [<argument>...] [WORKING_DIRECTORY <dir>]
#       [OUTPUT_VARIABLE <var>] [ERROR_VARIABLE <var>])
#
# When the command fails, the script stops and shows the command, its exit
# status and everything it printed. OUTPUT_VARIABLE receives its standard
# output, ERROR_VARIABLE its standard error.
function(run)
    cmake_parse_arguments(PARSE_ARGV 0 arg ""
        "WORKING_DIRECTORY;OUTPUT_VARIABLE;ERROR_VARIABLE" "COMMAND")
    if(NOT arg_COMMAND OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "run: no COMMAND, or unknown arguments "
                            "'${arg_UNPARSED_ARGUMENTS}'")
    endif()
    set(directory)
    if(arg_WORKING_DIRECTORY)
        set(directory WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}")
    endif()
    execute_process(COMMAND ${arg_COMMAND} ${directory}
                    RESULT_VARIABLE failed
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(failed)
        list(JOIN arg_COMMAND " " command)
        message(FATAL_ERROR "${command}\nfailed: ${failed}\n${out}${err}")
    endif()
    foreach(stream IN ITEMS OUTPUT ERROR)
        if(arg_${stream}_VARIABLE)
            if(stream STREQUAL "OUTPUT")
                set(${arg_${stream}_VARIABLE} "${out}" PARENT_SCOPE)
            else()
                set(${arg_${stream}_VARIABLE} "${err}" PARENT_SCOPE)
            endif()
        endif()
    endforeach()
endfunction()

# find_tool(<var> <name>...): the first of the programs found, or the script
# stops naming them all.
function(find_tool var)
    find_program(${var} NAMES ${ARGN} NO_CACHE)
    if(NOT ${var})
        message(FATAL_ERROR "none of ${ARGN} found")
    endif()
    set(${var} "${${var}}" PARENT_SCOPE)
endfunction()
