# Makes the packages with CPack from the build's install rules, into a
# fresh directory.
#
#   cmake -DBUILD_DIR=... -DOUT_DIR=... -DCONFIG=... -DGENERATOR=DEB|ZIP -P package.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUT_DIR}")
execute_process(
    COMMAND "${CMAKE_CPACK_COMMAND}" -G "${GENERATOR}" -C "${CONFIG}"
            --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUT_DIR}"
    WORKING_DIRECTORY "${BUILD_DIR}"
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(failed OR out MATCHES "CPack Error")
    message(FATAL_ERROR "cpack -G ${GENERATOR} failed: ${failed}")
endif()
