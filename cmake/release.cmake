# Makes the whole release into dist/, from the project root:
#
#   cmake -P cmake/release.cmake
#
#   dist/libplorn1_<version>_<arch>.deb     the module, for Debian
#   dist/libplorn-dev_<version>_<arch>.deb  header, link, CMake and pkg-config
#   dist/libplorn-<version>-win64.zip       the DLL, its import libraries,
#                                           header and packages, in one folder
#   dist/libplorn-<version>.tar.gz          the sources: the tracked files
#   dist/SHA256SUMS                         the checksums of the four
#
# It builds the library alone, with the presets release-linux and
# release-windows (mingw-w64 is needed for the second) into build-release/,
# so neither GoogleTest nor Python is needed. Every file carries the date of the version's entry
# in CHANGELOG.md, so two runs from any two clones of one commit give the
# same bytes.
cmake_minimum_required(VERSION 3.25)

get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# The tests make a release elsewhere: -DBUILD_DIR=<dir> -DDIST_DIR=<dir>.
if(NOT BUILD_DIR)
    set(BUILD_DIR "${root}/build-release")
endif()
if(NOT DIST_DIR)
    set(DIST_DIR "${root}/dist")
endif()
set(dist "${DIST_DIR}")

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${root}"
                    RESULT_VARIABLE failed)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}: ${failed}")
    endif()
endfunction()

file(STRINGS "${root}/include/plorn.h" version_line
     REGEX "^#define PLORN_VERSION \"[0-9.]+\"$")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version_line}")
file(STRINGS "${root}/CHANGELOG.md" release_line
     REGEX "^## ${version} - [0-9]+-[0-9]+-[0-9]+$")
string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+$" release_date "${release_line}")
include("${root}/cmake/PlornDate.cmake")
plorn_epoch_of_date("${release_date}" epoch)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()

file(REMOVE_RECURSE "${dist}")
file(MAKE_DIRECTORY "${dist}")

foreach(platform IN ITEMS linux windows)
    set(tree "${BUILD_DIR}/${platform}")
    run("${CMAKE_COMMAND}" --preset release-${platform} -B "${tree}" --fresh)
    run("${CMAKE_COMMAND}" --build "${tree}")
    run("${CMAKE_CPACK_COMMAND}" --config "${tree}/CPackConfig.cmake"
        -B "${tree}/packages")
    file(GLOB made "${tree}/packages/*.deb" "${tree}/packages/*.zip")
    if(NOT made)
        message(FATAL_ERROR "release-${platform} made no package")
    endif()
    file(COPY ${made} DESTINATION "${dist}")
endforeach()

# The sources: what git tracks at HEAD, under libplorn-<version>/. Without
# git (a tree unpacked from this very tarball), the files as they are, but
# the build trees and dist/.
set(tarball "${dist}/libplorn-${version}.tar.gz")
find_program(git git)
if(git AND EXISTS "${root}/.git")
    execute_process(COMMAND "${git}" status --porcelain --untracked-files=no
                    WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE changed)
    if(changed)
        message(WARNING "the source tarball holds HEAD, not these changes:\n"
                        "${changed}")
    endif()
    run("${git}" archive --format=tar.gz "--prefix=libplorn-${version}/"
        -o "${tarball}" HEAD)
else()
    find_program(tar tar REQUIRED)
    find_program(gzip gzip REQUIRED)
    run("${tar}" --create --file "${dist}/libplorn-${version}.tar"
        --sort=name --owner=0 --group=0 --numeric-owner
        "--mtime=@$ENV{SOURCE_DATE_EPOCH}" --exclude=./dist
        "--exclude=./build*" "--transform=s,^\\.,libplorn-${version},"
        .)
    run("${gzip}" -9n "${dist}/libplorn-${version}.tar")
endif()

file(GLOB artifacts RELATIVE "${dist}" "${dist}/*")
list(SORT artifacts)
set(sums "")
foreach(artifact IN LISTS artifacts)
    file(SHA256 "${dist}/${artifact}" hash)
    string(APPEND sums "${hash}  ${artifact}\n")
endforeach()
file(WRITE "${dist}/SHA256SUMS" "${sums}")
message(STATUS "dist/:\n${sums}")
