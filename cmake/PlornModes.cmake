# Run by CPack on each staging tree before it packs it (and by the Debian
# repack on the unpacked package): whatever the umask the files were made
# under, every directory becomes 0755 and every file 0644, or 0755 if its
# owner may execute it, as Debian's policy and any unpacking user expect.
#
#   cmake -DTREE=<dir> -P PlornModes.cmake   (or CPACK_TEMPORARY_INSTALL_DIRECTORY)
if(NOT TREE)
    set(TREE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
if(NOT IS_DIRECTORY "${TREE}")
    message(FATAL_ERROR "PlornModes.cmake: no tree '${TREE}'")
endif()
execute_process(COMMAND chmod -R u=rwX,go=rX "${TREE}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "chmod -R u=rwX,go=rX ${TREE}: ${failed}")
endif()
