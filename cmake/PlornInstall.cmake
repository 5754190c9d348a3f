# What `cmake --install` puts under the prefix, in two components:
#   runtime      the module (and, on Linux, its libplorn.so.1 link)
#   development  the headers (plorn.h, plorn.hpp), the import libraries and
#                the .def file, the libplorn.so link, the CMake package,
#                libplorn.pc, the docs
include(CMakePackageConfigHelpers)

set(PLORN_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/plorn" CACHE STRING
    "Where the CMake package (plornConfig.cmake) is installed, below the prefix")
set(PLORN_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig" CACHE STRING
    "Where libplorn.pc is installed, below the prefix")

# A shared object is not a program: it is installed without execute bits.
set(plorn_library_permissions)
if(NOT WIN32)
    set(plorn_library_permissions PERMISSIONS
        OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

install(TARGETS plorn EXPORT plornTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
            ${plorn_library_permissions}
            NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The C++ wrapper: plorn::cpp, its header beside plorn.h.
install(TARGETS plorn_cpp EXPORT plornTargets)
install(FILES bindings/cpp/plorn.hpp
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

if(WIN32)
    get_target_property(plorn_msvc_lib plorn PLORN_MSVC_IMPORT_LIBRARY)
    install(FILES "${plorn_msvc_lib}" "${PROJECT_SOURCE_DIR}/src/libplorn.def"
        DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()

# ---- CMake package: find_package(plorn 1.0) gives plorn::plorn and plorn::cpp
install(EXPORT plornTargets
    NAMESPACE plorn::
    DESTINATION "${PLORN_INSTALL_CMAKEDIR}"
    COMPONENT development)
configure_package_config_file(cmake/plornConfig.cmake.in
    "${PROJECT_BINARY_DIR}/plornConfig.cmake"
    INSTALL_DESTINATION "${PLORN_INSTALL_CMAKEDIR}"
    PATH_VARS CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/plornConfigVersion.cmake"
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/plornConfig.cmake"
    "${PROJECT_BINARY_DIR}/plornConfigVersion.cmake"
    DESTINATION "${PLORN_INSTALL_CMAKEDIR}"
    COMPONENT development)

# ---- pkg-config: libplorn.pc finds the prefix from its own place -------
foreach(dir IN ITEMS PLORN_INSTALL_PKGCONFIGDIR CMAKE_INSTALL_LIBDIR
                     CMAKE_INSTALL_INCLUDEDIR)
    if(IS_ABSOLUTE "${${dir}}")
        message(FATAL_ERROR "${dir} must be relative to the prefix for "
                            "libplorn.pc, not '${${dir}}'")
    endif()
endforeach()
file(RELATIVE_PATH plorn_pc_to_prefix "/prefix/${PLORN_INSTALL_PKGCONFIGDIR}" "/prefix")
string(REGEX REPLACE "/$" "" plorn_pc_to_prefix "${plorn_pc_to_prefix}")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    # Installed for the system, as the packages are: pkg-config then knows
    # the directories for its own and passes none of them to the compiler.
    set(plorn_pc_prefix "/usr")
else()
    # Found from where the file lies, so the tree may be moved or installed
    # with any --prefix.
    set(plorn_pc_prefix "\${pcfiledir}/${plorn_pc_to_prefix}")
endif()
configure_file(cmake/libplorn.pc.in "${PROJECT_BINARY_DIR}/libplorn.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/libplorn.pc"
    DESTINATION "${PLORN_INSTALL_PKGCONFIGDIR}"
    COMPONENT development)

# ---- Documents ----------------------------------------------------------
# The licence travels with the module; the rest is for developers.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
install(FILES README.md CHANGELOG.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)
