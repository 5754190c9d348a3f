# run(<command> [args...] [WORKING_DIRECTORY <dir>]): runs a command and
# stops the script, with its output, if it fails; its standard output and
# error are left in run_output. Shared by the install and package scripts.
function(run)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "WORKING_DIRECTORY" "")
    set(where)
    if(arg_WORKING_DIRECTORY)
        set(where WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}")
    endif()
    execute_process(COMMAND ${arg_UNPARSED_ARGUMENTS} ${where}
                    RESULT_VARIABLE failed
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
        list(JOIN arg_UNPARSED_ARGUMENTS " " command)
        message(FATAL_ERROR "${command}\n${out}\nfailed: ${failed}")
    endif()
    set(run_output "${out}" PARENT_SCOPE)
endfunction()
