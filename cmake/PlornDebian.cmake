# The Debian packages: libplorn1 holds the module and its SONAME link,
# libplorn-dev everything a developer builds against. Each carries what
# Debian's policy (and lintian) asks of a library package: an extended
# description, copyright and changelog.gz in /usr/share/doc/<package>/, a
# shlibs file, a symbols file and an ldconfig trigger for the runtime, a
# stripped module (it is linked with -s), a Depends on libc from
# dpkg-shlibdeps, and Multi-Arch: same.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE libplorn)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "libplorn${PROJECT_VERSION_MAJOR}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The ldconfig trigger, and the symbols file: the version that brought each
# export, so that a program built against a later version asks for it.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/cmake/debian/triggers"
    "${PROJECT_SOURCE_DIR}/cmake/debian/symbols")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Both packages share the synopsis; the extended descriptions tell them apart.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console input and sorting helpers for C hosts")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "${plorn_description_tail}\n"
    "This package holds the shared library.")
string(CONCAT CPACK_COMPONENT_RUNTIME_DESCRIPTION ${CPACK_COMPONENT_RUNTIME_DESCRIPTION})

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libplorn-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libplorn${PROJECT_VERSION_MAJOR} (= ${PLORN_PACKAGE_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "${plorn_description_tail}\n"
    "This package holds the header plorn.h, the libplorn.so link, the CMake\n"
    "package (find_package(plorn)) and the pkg-config file libplorn.pc.")
string(CONCAT CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION ${CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION})

# Debian wants its own documents in each package's doc directory: they are
# put there, from LICENSE and CHANGELOG.md, after CPack has installed the
# components and before it packs them.
configure_file(cmake/debian/docs.cmake.in
    "${PROJECT_BINARY_DIR}/PlornDebianDocs.cmake" @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_BINARY_DIR}/PlornDebianDocs.cmake")
configure_file(cmake/debian/repack.cmake.in
    "${PROJECT_BINARY_DIR}/PlornDebianRepack.cmake" @ONLY)
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_BINARY_DIR}/PlornDebianRepack.cmake")

# A cross build is packaged for the machine it builds for, named as Debian
# names it (aarch64-linux-gnu is arm64), and dpkg-shlibdeps finds the C
# library it needs in the cross root (the repack drops the ":arm64" its
# cross packages' shlibs add to the Depends).
if(CMAKE_CROSSCOMPILING)
    find_program(PLORN_DPKG_ARCHITECTURE dpkg-architecture REQUIRED)
    execute_process(
        COMMAND "${PLORN_DPKG_ARCHITECTURE}" -t "${CMAKE_LIBRARY_ARCHITECTURE}"
                -qDEB_HOST_ARCH
        OUTPUT_VARIABLE PLORN_DEB_HOST_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET RESULT_VARIABLE failed)
    if(failed OR NOT PLORN_DEB_HOST_ARCH)
        message(FATAL_ERROR "dpkg-architecture knows no Debian architecture "
                            "for '${CMAKE_LIBRARY_ARCHITECTURE}'")
    endif()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${PLORN_DEB_HOST_ARCH}")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
        "${CMAKE_FIND_ROOT_PATH}/lib")
    set(CPACK_PLORN_DEB_HOST_ARCH "${PLORN_DEB_HOST_ARCH}")
endif()

# The packages install for /usr, so the library belongs in Debian's
# multiarch directory, which GNUInstallDirs chooses for that prefix.
if(CMAKE_LIBRARY_ARCHITECTURE AND
   NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
    message(STATUS "Debian packages of this build put the library in "
                   "/usr/${CMAKE_INSTALL_LIBDIR}, not the multiarch "
                   "directory: configure with CMAKE_INSTALL_PREFIX=/usr "
                   "(the release presets do)")
endif()
