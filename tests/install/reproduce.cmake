# Makes the release a second time, from its own source tarball unpacked
# where no git repository is, at another path and depth, into build
# directories of other names, under another umask, time zone and locale,
# and requires every file in dist/ to be byte-identical to the first
# release's: nothing of the path, the time or the machine's state may reach
# what ships. Then builds the unpacked tarball as its user would, with the
# README's commands.
#
#   cmake -DWORK_DIR=... -DFIRST_DIST=... -P reproduce.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/clone.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(GLOB tarball "${FIRST_DIST}/libplorn-*.tar.gz")
set(unpacked "${WORK_DIR}/one/two/three/from-tarball")
file(MAKE_DIRECTORY "${unpacked}")
file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${unpacked}")
file(GLOB top "${unpacked}/libplorn-*")

set(second "${WORK_DIR}/another-dist")
release("${top}" "${second}" UMASK 002 ENV TZ=UTC LC_ALL=C)

file(GLOB first_files RELATIVE "${FIRST_DIST}" "${FIRST_DIST}/*")
file(GLOB second_files RELATIVE "${second}" "${second}/*")
if(NOT first_files STREQUAL second_files OR NOT first_files)
    message(FATAL_ERROR "the releases hold [${first_files}] and [${second_files}]")
endif()
set(different)
foreach(file IN LISTS first_files)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                    "${FIRST_DIST}/${file}" "${second}/${file}"
                    RESULT_VARIABLE differs)
    if(differs EQUAL 0)
        message(STATUS "${file}: identical")
    else()
        list(APPEND different "${file}")
    endif()
endforeach()
if(different)
    list(JOIN different ", " different)
    message(FATAL_ERROR "the two releases differ in ${different} "
                        "(diffoscope ${FIRST_DIST}/FILE ${second}/FILE shows how)")
endif()

# The tarball builds and installs the library as the README's install
# section says.
run(COMMAND "${CMAKE_COMMAND}" --workflow --preset library WORKING_DIRECTORY "${top}")
run(COMMAND "${CMAKE_COMMAND}" --install "${top}/build-library" --prefix "${top}/prefix")
file(GLOB installed "${top}/prefix/lib*/libplorn.so.*")
if(NOT installed)
    message(FATAL_ERROR "the tarball's build installed no libplorn.so")
endif()
