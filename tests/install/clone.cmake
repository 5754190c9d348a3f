# clean_clone(<source-dir> <dir>): a git repository at <dir> whose one
# commit holds the tracked files of <source-dir> as they stand, changes
# included, so that a release can be made of work not yet committed. In a
# tree without git, the unpacked source tarball, the files that its
# SOURCES.sha256 lists.
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

function(clean_clone source dir)
    file(REMOVE_RECURSE "${dir}")
    file(MAKE_DIRECTORY "${dir}")
    execute_process(COMMAND git -C "${source}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    if(top STREQUAL source)
        run(COMMAND git -C "${source}" ls-files OUTPUT_VARIABLE tracked)
        string(REPLACE "\n" ";" tracked "${tracked}")
    else()
        file(STRINGS "${source}/SOURCES.sha256" sums)
        set(tracked)
        foreach(line IN LISTS sums)
            string(REGEX REPLACE "^[0-9a-f]+  " "" file "${line}")
            list(APPEND tracked "${file}")
        endforeach()
    endif()
    foreach(file IN LISTS tracked)
        if(file AND EXISTS "${source}/${file}")
            get_filename_component(to "${dir}/${file}" DIRECTORY)
            file(COPY "${source}/${file}" DESTINATION "${to}")
        endif()
    endforeach()
    commit_all("${dir}" "the sources as they stand")
endfunction()

# commit_all(<dir> <message>): commits every file of the repository at
# <dir>, creating it if need be, by a fixed author.
function(commit_all dir message)
    if(NOT EXISTS "${dir}/.git")
        run(COMMAND git init -q "${dir}")
    endif()
    run(COMMAND git -C "${dir}" add -A)
    run(COMMAND git -C "${dir}" -c user.name=libplorn -c user.email=test@invalid
                commit -q --allow-empty -m "${message}")
endfunction()

# release(<source-dir> <dist-dir> [UMASK <umask>] [ENV <var=value>...]
#         [ARGS <cmake argument>...] [RESULT <var>] [OUTPUT <var>]):
# runs <source-dir>'s release command into <dist-dir>, its builds beside
# it, under the umask and environment given. Without RESULT a failure
# stops the script.
function(release source dist)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "UMASK;RESULT;OUTPUT" "ENV;ARGS")
    if(NOT arg_UMASK)
        set(arg_UMASK 022)
    endif()
    execute_process(
        COMMAND sh -c "umask ${arg_UMASK} && exec \"$@\"" sh
                "${CMAKE_COMMAND}" -E env ${arg_ENV}
                "${CMAKE_COMMAND}" "-DBUILD_DIR=${dist}-build"
                "-DDIST_DIR=${dist}" ${arg_ARGS}
                -P "${source}/cmake/release.cmake"
        RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(arg_RESULT)
        set(${arg_RESULT} "${failed}" PARENT_SCOPE)
        set(${arg_OUTPUT} "${out}" PARENT_SCOPE)
    elseif(failed)
        message(FATAL_ERROR "the release of ${source} failed: ${failed}\n${out}")
    endif()
endfunction()
