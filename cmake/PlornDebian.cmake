# The Debian packages: libplorn1 holds the module and its SONAME link,
# libplorn-dev everything a developer builds against. Each carries what
# Debian's policy (and lintian) asks of a library package: an extended
# description, copyright and changelog.gz in /usr/share/doc/<package>/, a
# shlibs file and an ldconfig trigger for the runtime, a stripped module
# (it is linked with -s) and a Depends on libc from dpkg-shlibdeps.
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
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/cmake/debian/triggers")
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
    "libplorn${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "${plorn_description_tail}\n"
    "This package holds the header plorn.h, the libplorn.so link, the CMake\n"
    "package (find_package(plorn)) and the pkg-config file libplorn.pc.")
string(CONCAT CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION ${CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION})

# Debian wants its own documents in each package's doc directory: they are
# put there, from LICENSE and CHANGELOG.md, after CPack has installed the
# components and before it packs them.
set(PLORN_DEBIAN_CHANGELOG_DATE "Thu, 31 Dec 2026 00:00:00 +0000")
configure_file(cmake/debian/docs.cmake.in
    "${PROJECT_BINARY_DIR}/PlornDebianDocs.cmake" @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_BINARY_DIR}/PlornDebianDocs.cmake")
