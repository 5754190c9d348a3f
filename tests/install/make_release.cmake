# The release the package tests check: made by the release command from a
# repository holding the sources as they stand, under an umask that gives
# no one else any right, in a time zone fourteen hours from UTC and in
# another locale. (reproduce.cmake makes it again under other conditions.)
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DDIST_DIR=... -P make_release.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/clone.cmake")

clean_clone("${SOURCE_DIR}" "${WORK_DIR}/clone")
release("${WORK_DIR}/clone" "${DIST_DIR}" UMASK 077
        ENV TZ=Pacific/Kiritimati LANG=C.UTF-8 LC_ALL=C.UTF-8)
