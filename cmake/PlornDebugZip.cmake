# Run by CPack after it has made the Windows zip: the DLL's debug
# information, libplorn.dll.debug, in an archive of its own beside it,
# <package>-debug.zip, in one folder named as the archive, with the modes
# and time of every other package.
if(NOT CPACK_PLORN_DEBUG_FILE)
    return()
endif()
set(name "${CPACK_PACKAGE_FILE_NAME}-debug")
set(stage "${CPACK_TOPLEVEL_DIRECTORY}/debug")
file(REMOVE_RECURSE "${stage}")
file(COPY "${CPACK_PLORN_DEBUG_FILE}" DESTINATION "${stage}/${name}/bin")
set(TREE "${stage}")
include("${CMAKE_CURRENT_LIST_DIR}/PlornModes.cmake")
# cmake -E tar dates every entry by SOURCE_DATE_EPOCH, set for CPack.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E tar cf "${CPACK_PACKAGE_DIRECTORY}/${name}.zip"
            --format=zip "${name}"
    WORKING_DIRECTORY "${stage}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "making ${name}.zip: ${failed}")
endif()
