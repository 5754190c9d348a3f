# Packages made with CPack from the install rules:
#   Linux    libplorn1 (runtime) and libplorn-dev (development), as .deb
#   Windows  libplorn-<version>-win64.zip with both components
# `cpack` in the build directory makes them (`-G DEB` or `-G ZIP`).
set(CPACK_PACKAGE_NAME libplorn)
set(CPACK_PACKAGE_VENDOR "The libplorn developers")
set(CPACK_PACKAGE_CONTACT "The libplorn developers <libplorn@users.noreply.github.com>")
# The version the packages carry: the library's, followed for a snapshot by
# a label such as ~dev+g<commit> (cmake/release.cmake -DPLORN_SNAPSHOT=ON
# sets it), which sorts before the version itself.
set(PLORN_SNAPSHOT_LABEL "" CACHE STRING
    "Empty, or what follows the version in a snapshot's packages (~dev+g<commit>)")
if(NOT PLORN_SNAPSHOT_LABEL MATCHES "^(~[A-Za-z0-9.+]+)?$")
    message(FATAL_ERROR "PLORN_SNAPSHOT_LABEL '${PLORN_SNAPSHOT_LABEL}' is not "
                        "empty nor ~<letters, digits, '.' or '+'>")
endif()
set(PLORN_PACKAGE_VERSION "${PROJECT_VERSION}${PLORN_SNAPSHOT_LABEL}")
set(CPACK_PACKAGE_VERSION "${PLORN_PACKAGE_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_COMPONENT_RUNTIME_DISPLAY_NAME "libplorn module")
set(CPACK_COMPONENT_DEVELOPMENT_DISPLAY_NAME "libplorn development files")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_VERBATIM_VARIABLES ON)

# Every file that CPack makes carries one time: that of this version's entry
# in CHANGELOG.md (its date at midnight UTC), unless SOURCE_DATE_EPOCH says
# otherwise. So two builds of the same sources give the same packages, from
# a git clone or from the source tarball alike. A snapshot has no entry: it
# is dated by SOURCE_DATE_EPOCH, which release.cmake sets to its commit's.
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" plorn_release_line
     REGEX "^## \\[?${PROJECT_VERSION}\\]? - [0-9]+-[0-9]+-[0-9]+$")
include(PlornDate)
if(plorn_release_line MATCHES "([0-9]+-[0-9]+-[0-9]+)$")
    plorn_epoch_of_date("${CMAKE_MATCH_1}" PLORN_RELEASE_EPOCH)
elseif(PLORN_SNAPSHOT_LABEL AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(PLORN_RELEASE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    message(FATAL_ERROR "CHANGELOG.md has no entry '## [${PROJECT_VERSION}] - "
                        "YYYY-MM-DD' to date the packages by")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake.in"
    "${PROJECT_BINARY_DIR}/CPackProject.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProject.cmake")

set(plorn_description_tail
    "libplorn prompts on standard output and reads from standard input an int, a\n"
    "float, a character, a word, a bounded line, a counted array of ints or\n"
    "a two-fraction expression such as \"+ 1/4 2/4\", and sorts int arrays\n"
    "and tables of fixed-width strings in place. All its functions are\n"
    "plain C exports, callable from any language with a C foreign-function\n"
    "interface.")
string(CONCAT plorn_description_tail ${plorn_description_tail})

# The stripped module's debug information, packaged apart: libplorn1-dbgsym
# for Debian, libplorn-<version>-win64-debug.zip for Windows (made where
# binutils' objcopy and objdump are).
set(PLORN_DEBUG_FILE "")
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" AND CMAKE_OBJCOPY
   AND CMAKE_OBJDUMP)
    include(PlornDebugInfo)
    plorn_add_debug_info(plorn)
endif()

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
    set(CPACK_SYSTEM_NAME win64)
    set(CPACK_PACKAGE_FILE_NAME "libplorn-${PLORN_PACKAGE_VERSION}-win64")
    # One archive with both components, in one folder named as the
    # archive: libplorn-<version>-win64/ with bin/, lib/, include/, share/.
    set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    if(PLORN_DEBUG_FILE)
        set(CPACK_PLORN_DEBUG_FILE "${PLORN_DEBUG_FILE}")
        set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PlornDebugZip.cmake")
    endif()
else()
    set(CPACK_GENERATOR DEB)
    include(PlornDebian)
endif()

# Whatever the umask of the build, every directory of every package is
# 0755 and every file 0644, or 0755 if its owner may execute it: run by
# CPack on its staging tree, after the scripts above.
list(APPEND CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PlornModes.cmake")

include(CPack)
