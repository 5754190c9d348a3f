# Makes the release a second time, from a copy of the sources at another
# path and into build directories of other names, and requires every file
# in dist/ to be byte-identical to the first release's: nothing of the
# path, the time or the machine's state may reach what ships. Then builds
# the source tarball as its user would, with the README's commands.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DFIRST_DIST=... -P reproduce.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
set(copy "${WORK_DIR}/sources-elsewhere")
file(MAKE_DIRECTORY "${copy}")
# The tracked files as they stand, and the repository, whose HEAD is what
# the source tarball holds.
run(COMMAND git -C "${SOURCE_DIR}" ls-files OUTPUT_VARIABLE tracked)
string(REPLACE "\n" ";" tracked "${tracked}")
foreach(file IN LISTS tracked)
    if(file AND EXISTS "${SOURCE_DIR}/${file}")
        get_filename_component(dir "${copy}/${file}" DIRECTORY)
        file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${dir}")
    endif()
endforeach()
file(COPY "${SOURCE_DIR}/.git" DESTINATION "${copy}")

set(second "${WORK_DIR}/another-dist")
run(COMMAND "${CMAKE_COMMAND}" -DBUILD_DIR=${WORK_DIR}/another-build-directory
    -DDIST_DIR=${second} -P "${copy}/cmake/release.cmake")

file(GLOB first_files RELATIVE "${FIRST_DIST}" "${FIRST_DIST}/*")
file(GLOB second_files RELATIVE "${second}" "${second}/*")
if(NOT first_files STREQUAL second_files OR NOT first_files)
    message(FATAL_ERROR "the releases hold [${first_files}] and [${second_files}]")
endif()
foreach(file IN LISTS first_files)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                    "${FIRST_DIST}/${file}" "${second}/${file}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "two releases of ${file} differ")
    endif()
    message(STATUS "${file}: identical")
endforeach()

# The tarball, unpacked where no git repository is, builds and installs the
# library as the README's install section says.
file(GLOB tarball "${FIRST_DIST}/libplorn-*.tar.gz")
set(unpacked "${WORK_DIR}/from-tarball")
file(MAKE_DIRECTORY "${unpacked}")
file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${unpacked}")
file(GLOB top "${unpacked}/libplorn-*")
run(COMMAND "${CMAKE_COMMAND}" --workflow --preset library WORKING_DIRECTORY "${top}")
run(COMMAND "${CMAKE_COMMAND}" --install "${top}/build-library" --prefix "${top}/prefix")
file(GLOB installed "${top}/prefix/lib*/libplorn.so.*")
if(NOT installed)
    message(FATAL_ERROR "the tarball's build installed no libplorn.so")
endif()
