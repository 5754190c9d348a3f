# Packages made with CPack from the install rules:
#   Linux    libplorn1 (runtime) and libplorn-dev (development), as .deb
#   Windows  libplorn-<version>-win64.zip with both components
# `cpack` in the build directory makes them (`-G DEB` or `-G ZIP`).
set(CPACK_PACKAGE_NAME libplorn)
set(CPACK_PACKAGE_VENDOR "The libplorn developers")
set(CPACK_PACKAGE_CONTACT "The libplorn developers <libplorn@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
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
# a git clone or from the source tarball alike.
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" plorn_release_line
     REGEX "^## ${PROJECT_VERSION} - [0-9]+-[0-9]+-[0-9]+$")
if(NOT plorn_release_line MATCHES "([0-9]+)-([0-9]+)-([0-9]+)$")
    message(FATAL_ERROR "CHANGELOG.md has no entry '## ${PROJECT_VERSION} - "
                        "YYYY-MM-DD' to date the packages by")
endif()
set(PLORN_RELEASE_DATE "${CMAKE_MATCH_1}-${CMAKE_MATCH_2}-${CMAKE_MATCH_3}")
include(PlornDate)
plorn_epoch_of_date("${PLORN_RELEASE_DATE}" PLORN_RELEASE_EPOCH)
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

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
    set(CPACK_SYSTEM_NAME win64)
    set(CPACK_PACKAGE_FILE_NAME "libplorn-${PROJECT_VERSION}-win64")
    # One archive with both components, in one folder named as the
    # archive: libplorn-<version>-win64/ with bin/, lib/, include/, share/.
    set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    set(CPACK_GENERATOR DEB)
    include(PlornDebian)
endif()

include(CPack)
