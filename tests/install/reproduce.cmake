# Builds the module twice from clean trees, the second time from a copy of
# the sources at another path and into a build directory of another name,
# and requires byte-identical results: nothing of the path, the time or the
# machine's state may reach the files that ship.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCONFIG=...
#         [-DTOOLCHAIN=...] -DFILES=libplorn.so.1.0.0|... -P reproduce.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

string(REPLACE "|" ";" FILES "${FILES}")
file(REMOVE_RECURSE "${WORK_DIR}")
set(copy "${WORK_DIR}/sources-elsewhere")
file(MAKE_DIRECTORY "${copy}")
file(COPY "${SOURCE_DIR}/CMakeLists.txt" "${SOURCE_DIR}/LICENSE"
          "${SOURCE_DIR}/README.md" "${SOURCE_DIR}/CHANGELOG.md"
          "${SOURCE_DIR}/cmake" "${SOURCE_DIR}/include" "${SOURCE_DIR}/src"
     DESTINATION "${copy}")

set(options -G "${GENERATOR}" "-DCMAKE_BUILD_TYPE=${CONFIG}"
    -DPLORN_BUILD_TESTS=OFF -DPLORN_BUILD_EXAMPLES=OFF)
if(TOOLCHAIN)
    list(APPEND options "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
endif()

set(builds "${SOURCE_DIR}|${WORK_DIR}/a" "${copy}|${WORK_DIR}/another-build-directory")
foreach(build IN LISTS builds)
    string(REPLACE "|" ";" build "${build}")
    list(GET build 0 source)
    list(GET build 1 binary)
    foreach(step IN ITEMS configure build)
        if(step STREQUAL "configure")
            set(command "${CMAKE_COMMAND}" -S "${source}" -B "${binary}" ${options})
        else()
            set(command "${CMAKE_COMMAND}" --build "${binary}")
        endif()
        run(COMMAND ${command})
    endforeach()
endforeach()

foreach(file IN LISTS FILES)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                    "${WORK_DIR}/a/${file}" "${WORK_DIR}/another-build-directory/${file}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "two builds of ${file} differ")
    endif()
    message(STATUS "${file}: identical")
endforeach()
