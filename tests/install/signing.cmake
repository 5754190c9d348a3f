# A signed release: a throwaway OpenPGP key in a GnuPG home of its own
# signs a release of the package tests' repository, and the signatures
# verify as docs/release.md tells a user to check them (its lines run as
# they stand): SHA256SUMS.asc over SHA256SUMS, then the checksums, and the
# tarball's own .asc. A changed
# SHA256SUMS and a changed tarball then fail.
#
#   cmake -DCLONE=<the release's repository> -DWORK_DIR=... -DPYTHON=...
#         -P signing.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/clone.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
run(COMMAND git clone -q "${CLONE}" "${WORK_DIR}/sources")
# A short path of its own: gpg-agent's socket lives there.
run(COMMAND mktemp -d /tmp/plorn-gnupg.XXXXXX OUTPUT_VARIABLE home)
string(STRIP "${home}" home)
set(ENV{GNUPGHOME} "${home}")

function(verify expect signature file)
    execute_process(COMMAND gpg --batch --verify "${signature}" "${file}"
                    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if((expect STREQUAL "good" AND failed EQUAL 0)
       OR (expect STREQUAL "bad" AND NOT failed EQUAL 0))
        message(STATUS "${signature} over ${file}: ${expect}")
    else()
        message(FATAL_ERROR "${signature} over ${file} is not ${expect} "
                            "(exit ${failed}):\n${out}")
    endif()
endfunction()

function(signed_release result)
    run(COMMAND gpg --batch --passphrase "" --quick-generate-key
                "libplorn release test <release-test@invalid>" ed25519 sign never)
    run(COMMAND gpg --batch --with-colons --list-secret-keys OUTPUT_VARIABLE keys)
    if(NOT keys MATCHES "\nfpr:::::::::([0-9A-F]+):")
        message(FATAL_ERROR "no key made:\n${keys}")
    endif()
    set(dist "${WORK_DIR}/dist")
    release("${WORK_DIR}/sources" "${dist}" ENV "GNUPGHOME=$ENV{GNUPGHOME}"
            ARGS "-DPLORN_SIGNING_KEY=${CMAKE_MATCH_1}" RESULT failed OUTPUT out)
    if(failed)
        set(${result} "the signed release failed: ${failed}\n${out}" PARENT_SCOPE)
        return()
    endif()
    file(GLOB tarball "${dist}/libplorn-*.tar.gz")
    foreach(signed IN ITEMS "${dist}/SHA256SUMS" "${tarball}")
        verify(good "${signed}.asc" "${signed}")
    endforeach()
    run(COMMAND sha256sum --strict -c SHA256SUMS WORKING_DIRECTORY "${dist}")
    # The lines docs/release.md gives a user, as they stand there.
    run(COMMAND "${PYTHON}" "${WORK_DIR}/sources/tests/examples.py"
                "${WORK_DIR}/sources/docs/release.md" "${WORK_DIR}/doc")
    run(COMMAND sh -e "${WORK_DIR}/doc/verify-release.sh"
        WORKING_DIRECTORY "${dist}")

    # One character of SHA256SUMS changed, and a byte added to the tarball.
    set(changed "${WORK_DIR}/changed")
    file(COPY "${dist}/" DESTINATION "${changed}")
    file(READ "${changed}/SHA256SUMS" sums)
    string(SUBSTRING "${sums}" 0 1 first)
    if(first STREQUAL "0")
        string(REGEX REPLACE "^0" "1" sums "${sums}")
    else()
        string(REGEX REPLACE "^." "0" sums "${sums}")
    endif()
    file(WRITE "${changed}/SHA256SUMS" "${sums}")
    get_filename_component(name "${tarball}" NAME)
    file(APPEND "${changed}/${name}" "\n")
    verify(bad "${changed}/SHA256SUMS.asc" "${changed}/SHA256SUMS")
    verify(bad "${changed}/${name}.asc" "${changed}/${name}")
    set(${result} "" PARENT_SCOPE)
endfunction()

signed_release(failure)
execute_process(COMMAND gpgconf --kill all)
file(REMOVE_RECURSE "${home}")
if(failure)
    message(FATAL_ERROR "${failure}")
endif()
