# Makes the whole release into dist/, from the project root:
#
#   cmake [-DPLORN_SNAPSHOT=ON] [-DPLORN_SIGNING_KEY=<key>] -P cmake/release.cmake
#
#   dist/libplorn1_<version>_<arch>.deb       the module, for Debian (amd64
#                                             and arm64)
#   dist/libplorn1-dbgsym_<version>_<arch>.ddeb  its debug information
#   dist/libplorn-dev_<version>_<arch>.deb    header, link, CMake and pkg-config
#   dist/libplorn-<version>-win64.zip         the DLL, its import libraries,
#                                             header and packages, in one folder
#   dist/libplorn-<version>-win64-debug.zip   the DLL's debug information
#   dist/libplorn-<version>.tar.gz            the sources: the tracked files
#   dist/SHA256SUMS                           the checksums of all of them
#   dist/SHA256SUMS.asc, dist/libplorn-<version>.tar.gz.asc
#                                             with PLORN_SIGNING_KEY: detached
#                                             OpenPGP signatures made by gpg
#                                             (which honours GNUPGHOME)
#
# It builds the library alone, with the presets release-linux,
# release-linux-arm64 and release-windows (g++-aarch64-linux-gnu and
# mingw-w64 are needed for the last two) into build-release/, so neither
# GoogleTest nor Python is needed.
#
# What it releases is a released version: the tree holds no change to a
# tracked file (an unpacked tarball: no file differs from its
# SOURCES.sha256), the version of include/plorn.h has a dated entry
# "## [<version>] - YYYY-MM-DD" in CHANGELOG.md, and the Unreleased section
# is empty. Every file carries that date, so two releases of one commit
# give the same bytes whatever the umask, time zone, locale or build
# folder, from a git clone or from the unpacked tarball.
#
# PLORN_SNAPSHOT=ON releases the tree as it stands, changes included, from
# a git clone: every file and package is then named <version>~dev+g<commit>
# and dated by the commit.
#
# The tests make a release elsewhere: -DBUILD_DIR=<dir> -DDIST_DIR=<dir>.
cmake_minimum_required(VERSION 3.25)

get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT BUILD_DIR)
    set(BUILD_DIR "${root}/build-release")
endif()
if(NOT DIST_DIR)
    set(DIST_DIR "${root}/dist")
endif()
set(dist "${DIST_DIR}")

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${root}"
                    RESULT_VARIABLE failed)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}: ${failed}")
    endif()
endfunction()

function(refuse)
    string(CONCAT text ${ARGN})
    message(FATAL_ERROR "release refused: ${text}")
endfunction()

# Nothing of the caller's locale or time zone reaches the tools.
set(ENV{LC_ALL} C)
set(ENV{TZ} UTC)

file(STRINGS "${root}/include/plorn.h" version_line
     REGEX "^#define PLORN_VERSION \"[0-9.]+\"$")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version_line}")
if(NOT version)
    refuse("include/plorn.h states no version")
endif()

# ---- The sources: which files, and whether they are as committed --------
set(manifest_name SOURCES.sha256)
find_program(git git)
if(git AND EXISTS "${root}/.git")
    execute_process(COMMAND "${git}" -c core.quotepath=off ls-files
                    WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE sources
                    RESULT_VARIABLE failed)
    execute_process(COMMAND "${git}" status --porcelain --untracked-files=no
                    WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE changed)
    execute_process(COMMAND "${git}" rev-parse --short=12 HEAD
                    WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE commit
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND "${git}" log -1 --format=%ct HEAD
                    WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE commit_epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed OR NOT commit)
        refuse("git cannot list the files of ${root}")
    endif()
    string(REPLACE ";" "\\;" sources "${sources}")
    string(REPLACE "\n" ";" sources "${sources}")
    list(FILTER sources EXCLUDE REGEX "^$|^${manifest_name}$")
    # A file deleted but not yet committed is no source.
    set(present)
    foreach(file IN LISTS sources)
        if(EXISTS "${root}/${file}" OR IS_SYMLINK "${root}/${file}")
            list(APPEND present "${file}")
        endif()
    endforeach()
    set(sources ${present})
    set(against "the commit")
elseif(EXISTS "${root}/${manifest_name}")
    # An unpacked release tarball: its files are those its manifest names.
    set(commit "")
    set(against "${manifest_name}")
    file(STRINGS "${root}/${manifest_name}" manifest)
    set(sources)
    set(changed "")
    foreach(line IN LISTS manifest)
        if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
            refuse("${manifest_name}: not a sha256sum line: '${line}'")
        endif()
        set(file "${CMAKE_MATCH_2}")
        list(APPEND sources "${file}")
        set(hash "")
        if(EXISTS "${root}/${file}")
            file(SHA256 "${root}/${file}" hash)
        endif()
        if(NOT hash STREQUAL CMAKE_MATCH_1)
            string(APPEND changed " M ${file}\n")
        endif()
    endforeach()
else()
    refuse("${root} is neither a git clone nor an unpacked release tarball "
           "(no ${manifest_name})")
endif()

if(PLORN_SNAPSHOT)
    if(NOT commit)
        refuse("a snapshot is named by its commit: make it from a git clone")
    endif()
    set(snapshot_label "~dev+g${commit}")
    set(epoch "${commit_epoch}")
else()
    if(changed)
        refuse("these source files differ from ${against}:\n${changed}"
               "Commit them, or make a snapshot with -DPLORN_SNAPSHOT=ON.")
    endif()
    set(snapshot_label "")
    # The version's entry is dated; nothing waits under Unreleased.
    file(STRINGS "${root}/CHANGELOG.md" headings REGEX "^## ")
    string(REPLACE "." "\\." version_pattern "${version}")
    set(release_date "")
    set(dated_heading "")
    foreach(heading IN LISTS headings)
        if(heading MATCHES "^## \\[?${version_pattern}\\]?( - ([0-9]+-[0-9]+-[0-9]+))?$")
            set(release_date "${CMAKE_MATCH_2}")
            set(dated_heading "${heading}")
            break()
        endif()
    endforeach()
    if(NOT dated_heading)
        refuse("CHANGELOG.md has no entry for ${version}: add "
               "'## [${version}] - YYYY-MM-DD'")
    elseif(NOT release_date)
        refuse("CHANGELOG.md's entry '${dated_heading}' is not dated: write "
               "'## [${version}] - YYYY-MM-DD'")
    endif()
    file(STRINGS "${root}/CHANGELOG.md" lines)
    set(in_unreleased OFF)
    foreach(line IN LISTS lines)
        if(line MATCHES "^## \\[?Unreleased\\]?$")
            set(in_unreleased ON)
        elseif(line MATCHES "^## ")
            set(in_unreleased OFF)
        elseif(in_unreleased AND NOT line STREQUAL "")
            refuse("CHANGELOG.md has entries under Unreleased (\"${line}\"): "
                   "move them into the entry of ${version}, or make a "
                   "snapshot with -DPLORN_SNAPSHOT=ON")
        endif()
    endforeach()
    include("${root}/cmake/PlornDate.cmake")
    plorn_epoch_of_date("${release_date}" epoch)
endif()
set(package_version "${version}${snapshot_label}")
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()

if(PLORN_SIGNING_KEY)
    find_program(gpg NAMES gpg gpg2)
    if(NOT gpg)
        refuse("PLORN_SIGNING_KEY is set but gpg is not found")
    endif()
endif()

# ---- The packages --------------------------------------------------------
file(REMOVE_RECURSE "${dist}")
file(MAKE_DIRECTORY "${dist}")

foreach(platform IN ITEMS linux linux-arm64 windows)
    # A tree of its own, from nothing: no output of an earlier build of
    # other sources can reach the packages.
    set(tree "${BUILD_DIR}/${platform}")
    file(REMOVE_RECURSE "${tree}")
    run("${CMAKE_COMMAND}" --preset release-${platform} -B "${tree}"
        "-DPLORN_SNAPSHOT_LABEL=${snapshot_label}")
    run("${CMAKE_COMMAND}" --build "${tree}")
    run("${CMAKE_CPACK_COMMAND}" --config "${tree}/CPackConfig.cmake"
        -B "${tree}/packages")
    file(GLOB made "${tree}/packages/*.deb" "${tree}/packages/*.ddeb"
                   "${tree}/packages/*.zip")
    if(NOT made)
        message(FATAL_ERROR "release-${platform} made no package")
    endif()
    file(COPY ${made} DESTINATION "${dist}")
endforeach()

# ---- The sources, as a tarball made here: the files in byte order, under
# libplorn-<version>/, owned by root, modes 0644 or 0755 by the owner's
# execute bit, dated by the release, and compressed with no name or time.
# SOURCES.sha256 in it lists them, so that a release made from the unpacked
# tarball knows its files and that they are unchanged; a snapshot's tarball
# has none, and is released again only from its git clone.
set(top "libplorn-${package_version}")
set(stage "${BUILD_DIR}/sources")
file(REMOVE_RECURSE "${stage}")
list(SORT sources)
set(manifest "")
foreach(file IN LISTS sources)
    get_filename_component(dir "${stage}/${top}/${file}" DIRECTORY)
    file(COPY "${root}/${file}" DESTINATION "${dir}")
    if(NOT IS_SYMLINK "${root}/${file}")
        file(SHA256 "${root}/${file}" hash)
        string(APPEND manifest "${hash}  ${file}\n")
    endif()
endforeach()
if(NOT PLORN_SNAPSHOT)
    file(WRITE "${stage}/${top}/${manifest_name}" "${manifest}")
endif()
find_program(tar tar REQUIRED)
find_program(gzip gzip REQUIRED)
set(tarball "${dist}/${top}.tar.gz")
execute_process(
    COMMAND "${tar}" --create --format=gnu --sort=name
            --owner=0 --group=0 --numeric-owner "--mode=u=rwX,go=rX"
            "--mtime=@$ENV{SOURCE_DATE_EPOCH}" "${top}"
    COMMAND "${gzip}" -9n
    WORKING_DIRECTORY "${stage}" OUTPUT_FILE "${tarball}"
    RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0")
    message(FATAL_ERROR "tar | gzip -9n into ${tarball}: ${results}")
endif()

# ---- Checksums and signatures -------------------------------------------
file(GLOB artifacts RELATIVE "${dist}" "${dist}/*")
list(SORT artifacts)
set(sums "")
foreach(artifact IN LISTS artifacts)
    file(SHA256 "${dist}/${artifact}" hash)
    string(APPEND sums "${hash}  ${artifact}\n")
endforeach()
file(WRITE "${dist}/SHA256SUMS" "${sums}")
if(PLORN_SIGNING_KEY)
    foreach(signed IN ITEMS "${tarball}" "${dist}/SHA256SUMS")
        run("${gpg}" --batch --yes --local-user "${PLORN_SIGNING_KEY}"
            --armor --detach-sign --output "${signed}.asc" "${signed}")
    endforeach()
endif()
message(STATUS "dist/:\n${sums}")
if(NOT PLORN_SNAPSHOT)
    message(STATUS "Released ${version}. Its last step, once dist/ is "
                   "published: git tag -s v${version} -m 'libplorn ${version}' "
                   "&& git push origin v${version}")
endif()
