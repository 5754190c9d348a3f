# Makes the packages with CPack from the build's install rules, into a
# fresh directory.
#
#   cmake -DBUILD_DIR=... -DOUT_DIR=... -DCONFIG=... -DGENERATOR=DEB|ZIP -P package.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

file(REMOVE_RECURSE "${OUT_DIR}")
run(COMMAND "${CMAKE_CPACK_COMMAND}" -G "${GENERATOR}" -C "${CONFIG}"
            --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUT_DIR}"
    WORKING_DIRECTORY "${BUILD_DIR}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
# An error that CPack reports fails the step, whatever its exit status.
if("${out}${err}" MATCHES "CPack Error")
    message(FATAL_ERROR "cpack -G ${GENERATOR} reported an error")
endif()
