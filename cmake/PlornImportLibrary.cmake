# The import library for the Microsoft toolchain (link.exe, lld-link), made
# from the module definition file, beside the GNU one (libplorn.dll.a) that
# the mingw-w64 linker writes.
#
#   plorn_add_msvc_import_library(<target> <def-file> <lib-file>)
#
# LLVM's dlltool writes the short import format that link.exe writes itself;
# binutils' dlltool for the target is the fallback.

function(plorn_add_msvc_import_library target def_file lib_file)
    find_program(PLORN_DLLTOOL
        NAMES llvm-dlltool llvm-dlltool-16 llvm-dlltool-15 llvm-dlltool-14
              x86_64-w64-mingw32-dlltool
        DOC "dlltool that writes libplorn.lib from the .def file")
    if(NOT PLORN_DLLTOOL)
        message(FATAL_ERROR "No dlltool found for libplorn.lib: install "
                            "Debian's llvm (llvm-dlltool) or binutils-mingw-w64")
    endif()
    add_custom_command(OUTPUT "${lib_file}"
        COMMAND "${PLORN_DLLTOOL}" -m i386:x86-64 -D libplorn.dll
                -d "${def_file}" -l "${lib_file}"
        DEPENDS "${def_file}"
        COMMENT "Writing the import library libplorn.lib"
        VERBATIM)
    add_custom_target(${target}_msvc_import_library ALL DEPENDS "${lib_file}")
    set_property(TARGET ${target} PROPERTY PLORN_MSVC_IMPORT_LIBRARY "${lib_file}")
endfunction()
