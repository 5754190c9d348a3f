# What the release command refuses to release, each from a repository of
# its own cloned from the release's: a tracked file changed and not
# committed, a version whose CHANGELOG.md entry has no date, an entry under
# Unreleased, and an unpacked tarball whose file differs from its
# SOURCES.sha256. A snapshot of the changed tree is made, named as one in
# every file and package.
#
#   cmake -DCLONE=<the release's repository> -DFIRST_DIST=... -DWORK_DIR=...
#         -DVERSION=... -P refusals.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/clone.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
string(REPLACE "." "\\." version_pattern "${VERSION}")

function(expect_refusal case source expected)
    release("${source}" "${WORK_DIR}/${case}-dist" RESULT failed OUTPUT out)
    if(NOT failed OR NOT out MATCHES "release refused: ${expected}")
        message(FATAL_ERROR "${case}: not refused with '${expected}' "
                            "(exit ${failed}):\n${out}")
    endif()
    if(EXISTS "${WORK_DIR}/${case}-dist")
        message(FATAL_ERROR "${case}: refused, but made ${WORK_DIR}/${case}-dist")
    endif()
    message(STATUS "${case}: refused")
endfunction()

function(edit file from to)
    file(READ "${file}" text)
    string(REPLACE "${from}" "${to}" edited "${text}")
    if(edited STREQUAL text)
        message(FATAL_ERROR "${file} holds no '${from}'")
    endif()
    file(WRITE "${file}" "${edited}")
endfunction()

function(fresh_clone case var)
    run(COMMAND git clone -q "${CLONE}" "${WORK_DIR}/${case}")
    set(${var} "${WORK_DIR}/${case}" PARENT_SCOPE)
endfunction()

# A tracked file changed: refused, then released as a snapshot.
fresh_clone(dirty tree)
file(APPEND "${tree}/src/plorn.cpp" "// not committed\n")
expect_refusal(dirty "${tree}" "these source files differ from the commit:[ \n]+M src/plorn\\.cpp")

release("${tree}" "${WORK_DIR}/snapshot-dist" ARGS -DPLORN_SNAPSHOT=ON)
run(COMMAND git -C "${tree}" rev-parse --short=12 HEAD OUTPUT_VARIABLE commit)
string(STRIP "${commit}" commit)
set(snapshot "${VERSION}~dev+g${commit}")
file(GLOB first RELATIVE "${FIRST_DIST}" "${FIRST_DIST}/*")
file(GLOB made RELATIVE "${WORK_DIR}/snapshot-dist" "${WORK_DIR}/snapshot-dist/*")
list(TRANSFORM first REPLACE "${version_pattern}" "${snapshot}")
if(NOT made STREQUAL first)
    message(FATAL_ERROR "the snapshot holds [${made}], not [${first}]")
endif()
file(GLOB debs "${WORK_DIR}/snapshot-dist/*.deb")
foreach(deb IN LISTS debs)
    run(COMMAND dpkg-deb -f "${deb}" Version OUTPUT_VARIABLE field)
    if(NOT field STREQUAL "${snapshot}\n")
        message(FATAL_ERROR "${deb} has Version ${field}")
    endif()
endforeach()
# The snapshot's sources are the tree it was made from, change included.
file(ARCHIVE_EXTRACT INPUT "${WORK_DIR}/snapshot-dist/libplorn-${snapshot}.tar.gz"
     DESTINATION "${WORK_DIR}/snapshot-sources")
file(READ "${WORK_DIR}/snapshot-sources/libplorn-${snapshot}/src/plorn.cpp" text)
if(NOT text MATCHES "// not committed\n$")
    message(FATAL_ERROR "the snapshot's tarball lacks the change it was made of")
endif()
message(STATUS "snapshot: ${made}")

# The version's entry without a date, committed.
fresh_clone(undated tree)
edit("${tree}/CHANGELOG.md" "\n## [${VERSION}] - " "\n## [${VERSION}]\n\nWas ")
commit_all("${tree}" "an undated version")
expect_refusal(undated "${tree}" "CHANGELOG.md's entry '## \\[${version_pattern}\\]' is not dated")
# A snapshot of it needs no dated entry.
release("${tree}" "${WORK_DIR}/undated-snapshot-dist" ARGS -DPLORN_SNAPSHOT=ON)
file(GLOB made RELATIVE "${WORK_DIR}/undated-snapshot-dist"
     "${WORK_DIR}/undated-snapshot-dist/libplorn1_${VERSION}~dev+g*.deb")
if(NOT made)
    message(FATAL_ERROR "no snapshot of a version without a dated entry")
endif()
message(STATUS "snapshot of an undated version: ${made}")

# No entry at all for the version.
fresh_clone(no-entry tree)
edit("${tree}/CHANGELOG.md" "\n## [${VERSION}] - " "\n## [0.9.9] - ")
commit_all("${tree}" "no entry for the version")
expect_refusal(no-entry "${tree}" "CHANGELOG.md has no entry for ${version_pattern}")

# An entry waiting under Unreleased, committed.
fresh_clone(unreleased tree)
edit("${tree}/CHANGELOG.md" "\n## Unreleased\n" "\n## Unreleased\n\n- Not yet released.\n")
commit_all("${tree}" "an entry under Unreleased")
expect_refusal(unreleased "${tree}" "CHANGELOG.md has entries under Unreleased")

# The release's tarball, unpacked, with one file changed.
file(GLOB tarball "${FIRST_DIST}/libplorn-*.tar.gz")
file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${WORK_DIR}/unpacked")
set(tree "${WORK_DIR}/unpacked/libplorn-${VERSION}")
file(APPEND "${tree}/include/plorn.h" "/* edited */\n")
expect_refusal(unpacked-edited "${tree}" "these source files differ from SOURCES\\.sha256:[ \n]+M include/plorn\\.h")
