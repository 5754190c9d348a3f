# Builds and runs the examples of README.md as a new user does: the
# library configured, built and installed into a fresh prefix from a
# read-only copy of this tree (which must be left as it was), the "cmake"
# and "main" examples as a CMake project of their own found against it, run
# on its input.
#
#   cmake -DWORK_DIR=... -DCONFIG=... -DGENERATOR=...
#         -DCXX=<compiler> -DSOURCE_DIR=<this tree> -P check-examples.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}\n${out}\nfailed: ${failed}")
    endif()
endfunction()

if(EXISTS "${WORK_DIR}")
    run(chmod -R u+w "${WORK_DIR}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
set(examples "${WORK_DIR}/examples")
set(app "${WORK_DIR}/app")
# The tree without its build trees, read-only. Read-only does not stop
# root: what the copy holds is compared.
set(source "${WORK_DIR}/source")
file(COPY "${SOURCE_DIR}/" DESTINATION "${source}"
     PATTERN ".git" EXCLUDE PATTERN "node_modules" EXCLUDE PATTERN "target" EXCLUDE
     REGEX "^${SOURCE_DIR}/build[^/]*$" EXCLUDE)
run(chmod -R a-w "${source}")
execute_process(COMMAND ls -lAR --time-style=full-iso "${source}" OUTPUT_VARIABLE before)
run("${CMAKE_COMMAND}" -S "${source}" -B "${WORK_DIR}/library" -G "${GENERATOR}"
    "-DCMAKE_BUILD_TYPE=${CONFIG}" "-DCMAKE_CXX_COMPILER=${CXX}"
    -DPLORN_BUILD_TESTS=OFF -DPLORN_BUILD_EXAMPLES=OFF)
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/library" --config "${CONFIG}")
run("${CMAKE_COMMAND}" --install "${WORK_DIR}/library" --prefix "${WORK_DIR}/prefix"
    --config "${CONFIG}")
execute_process(COMMAND ls -lAR --time-style=full-iso "${source}" OUTPUT_VARIABLE after)
if(NOT before STREQUAL after)
    message(FATAL_ERROR "configuring, building or installing wrote into the source tree")
endif()
run(python3 "${SOURCE_DIR}/tests/examples.py" "${SOURCE_DIR}/bindings/cpp/README.md"
    "${examples}")
file(MAKE_DIRECTORY "${app}")
file(COPY_FILE "${examples}/cmake.cmake" "${app}/CMakeLists.txt")
file(COPY_FILE "${examples}/main.cpp" "${app}/main.cpp")
run("${CMAKE_COMMAND}" -S "${app}" -B "${app}/build" -G "${GENERATOR}"
    "-DCMAKE_BUILD_TYPE=${CONFIG}" "-DCMAKE_CXX_COMPILER=${CXX}"
    "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix")
run("${CMAKE_COMMAND}" --build "${app}/build")
execute_process(COMMAND "${app}/build/app"
    INPUT_FILE "${examples}/main.input" OUTPUT_FILE "${WORK_DIR}/printed"
    RESULT_VARIABLE failed TIMEOUT 60)
file(READ "${WORK_DIR}/printed" printed)
file(READ "${examples}/main.output" expected)
if(failed OR NOT printed STREQUAL expected)
    message(FATAL_ERROR "the main example (exit ${failed}) printed\n[${printed}]\n"
                        "where README.md says\n[${expected}]")
endif()
message(STATUS "the README examples built and printed what README.md says")
