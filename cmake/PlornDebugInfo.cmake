# The debug information of a stripped module, in a file of its own:
#
#   plorn_add_debug_info(<target>)
#
# builds <target> a second time, from the same sources with the same
# options, definitions and link options, compiled with -g and linked
# without -s, into debuginfo/; then keeps only its debug sections in
# <module>.debug beside the module (objcopy --only-keep-debug). The shipped
# module is left as it is, byte for byte: PlornSplitDebug.cmake checks that
# every loaded section of the twin equals the module's, so the file
# describes exactly the code that ships, and gives an ELF file the module's
# build ID, by which gdb finds it under /usr/lib/debug/.build-id/.
# PLORN_DEBUG_FILE names the file made.
function(plorn_add_debug_info target)
    set(twin ${target}_debuginfo)
    get_target_property(sources ${target} SOURCES)
    add_library(${twin} SHARED ${sources})
    foreach(property IN ITEMS COMPILE_OPTIONS COMPILE_DEFINITIONS
            INCLUDE_DIRECTORIES LINK_OPTIONS LINK_DEPENDS LINK_LIBRARIES
            CXX_STANDARD CXX_STANDARD_REQUIRED CXX_EXTENSIONS
            CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN LINKER_LANGUAGE
            VERSION SOVERSION PREFIX SUFFIX)
        get_target_property(value ${target} ${property})
        if(NOT value STREQUAL "value-NOTFOUND")
            if(property STREQUAL "LINK_OPTIONS")
                # The one difference at link: nothing is stripped.
                list(FILTER value EXCLUDE REGEX ":-s>$")
            endif()
            set_property(TARGET ${twin} PROPERTY ${property} "${value}")
        endif()
    endforeach()
    set(dir "${PROJECT_BINARY_DIR}/debuginfo")
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    set_target_properties(${twin} PROPERTIES OUTPUT_NAME ${name}
        LIBRARY_OUTPUT_DIRECTORY "${dir}" RUNTIME_OUTPUT_DIRECTORY "${dir}"
        ARCHIVE_OUTPUT_DIRECTORY "${dir}")
    # The compilation directory is the build tree: named "." so that no
    # path of the machine is in the file.
    target_compile_options(${twin} PRIVATE -g
        "-fdebug-prefix-map=${PROJECT_BINARY_DIR}=.")

    if(WIN32)
        # The linker chooses a DLL's image base from a hash of its output
        # path: the twin is linked at the module's own.
        set(rsp "${dir}/image-base.rsp")
        add_custom_command(OUTPUT "${rsp}"
            COMMAND "${CMAKE_COMMAND}" "-DSHIPPED=$<TARGET_FILE:${target}>"
                    "-DOBJDUMP=${CMAKE_OBJDUMP}" "-DIMAGE_BASE_FILE=${rsp}"
                    -P "${PROJECT_SOURCE_DIR}/cmake/PlornSplitDebug.cmake"
            DEPENDS ${target} "${PROJECT_SOURCE_DIR}/cmake/PlornSplitDebug.cmake"
            VERBATIM)
        add_custom_target(${twin}_image_base DEPENDS "${rsp}")
        add_dependencies(${twin} ${twin}_image_base)
        target_link_options(${twin} PRIVATE "LINKER:@${rsp}")
        set_property(TARGET ${twin} APPEND PROPERTY LINK_DEPENDS "${rsp}")
    endif()

    # The module's name with .debug added, beside it.
    get_target_property(version ${target} VERSION)
    set(file_name "${CMAKE_SHARED_LIBRARY_PREFIX}${name}${CMAKE_SHARED_LIBRARY_SUFFIX}")
    if(version AND NOT WIN32)
        string(APPEND file_name ".${version}")
    endif()
    set(debug_file "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${file_name}.debug")
    add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/${twin}.stamp"
        COMMAND "${CMAKE_COMMAND}" "-DSHIPPED=$<TARGET_FILE:${target}>"
                "-DFULL=$<TARGET_FILE:${twin}>" "-DOUTPUT=${debug_file}"
                "-DOBJCOPY=${CMAKE_OBJCOPY}" "-DOBJDUMP=${CMAKE_OBJDUMP}"
                -P "${PROJECT_SOURCE_DIR}/cmake/PlornSplitDebug.cmake"
        COMMAND "${CMAKE_COMMAND}" -E touch "${PROJECT_BINARY_DIR}/${twin}.stamp"
        DEPENDS ${target} ${twin} "${PROJECT_SOURCE_DIR}/cmake/PlornSplitDebug.cmake"
        COMMENT "Splitting the debug information of ${target}"
        VERBATIM)
    add_custom_target(${target}_debug_file ALL
        DEPENDS "${PROJECT_BINARY_DIR}/${twin}.stamp")
    set(PLORN_DEBUG_FILE "${debug_file}" PARENT_SCOPE)
endfunction()
