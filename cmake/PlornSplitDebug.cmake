# Run at build time by PlornDebugInfo.cmake:
#
#   cmake -DSHIPPED=<stripped module> -DFULL=<the same built with -g>
#         -DOUTPUT=<debug file> -DOBJCOPY=... -DOBJDUMP=... -P PlornSplitDebug.cmake
#
# or, with -DIMAGE_BASE_FILE=<file> instead of FULL and OUTPUT, writes
# the linker option that gives a DLL the image base of SHIPPED.
#
# Stops the build if a loaded section of FULL differs from SHIPPED's (the
# debug information would then describe other code), then writes OUTPUT
# with FULL's debug sections alone, and for ELF the build ID of SHIPPED.
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed ERROR_VARIABLE err)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}: ${failed}\n${err}")
    endif()
endfunction()

function(loaded_sections file var)
    execute_process(COMMAND "${OBJDUMP}" -h -w "${file}" OUTPUT_VARIABLE table
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${OBJDUMP} -h ${file}: ${failed}")
    endif()
    string(REPLACE "\n" ";" lines "${table}")
    set(names)
    foreach(line IN LISTS lines)
        if(line MATCHES "^ *[0-9]+ ([^ ]+) .*[ ,]LOAD[ ,]")
            list(APPEND names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${var} ${names} PARENT_SCOPE)
endfunction()

if(IMAGE_BASE_FILE)
    execute_process(COMMAND "${OBJDUMP}" -p "${SHIPPED}" OUTPUT_VARIABLE headers)
    if(NOT headers MATCHES "\nImageBase[ \t]+([0-9a-fA-F]+)\n")
        message(FATAL_ERROR "${SHIPPED} has no ImageBase:\n${headers}")
    endif()
    file(WRITE "${IMAGE_BASE_FILE}" "--image-base=0x${CMAKE_MATCH_1}\n")
    return()
endif()

set(work "${OUTPUT}.parts")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
loaded_sections("${SHIPPED}" shipped)
loaded_sections("${FULL}" full)
if(NOT shipped STREQUAL full)
    message(FATAL_ERROR "${FULL} has the sections [${full}], "
                        "${SHIPPED} [${shipped}]")
endif()
execute_process(COMMAND "${OBJDUMP}" -h "${FULL}" OUTPUT_VARIABLE table)
if(NOT table MATCHES "\\.debug_info")
    message(FATAL_ERROR "${FULL} has no debug information")
endif()
foreach(section IN LISTS shipped)
    if(section STREQUAL ".note.gnu.build-id")
        continue()
    endif()
    foreach(which IN ITEMS SHIPPED FULL)
        run("${OBJCOPY}" -O binary "--only-section=${section}" "${${which}}"
            "${work}/${which}")
    endforeach()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                    "${work}/SHIPPED" "${work}/FULL" RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${section} of ${FULL} differs from ${SHIPPED}'s: "
                            "compiling with -g changed the code")
    endif()
endforeach()

run("${OBJCOPY}" --only-keep-debug "${FULL}" "${OUTPUT}")
if(".note.gnu.build-id" IN_LIST shipped)
    run("${OBJCOPY}" -O binary --only-section=.note.gnu.build-id "${SHIPPED}"
        "${work}/build-id")
    run("${OBJCOPY}" "--update-section=.note.gnu.build-id=${work}/build-id"
        "${OUTPUT}")
endif()
file(CHMOD "${OUTPUT}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE_RECURSE "${work}")
