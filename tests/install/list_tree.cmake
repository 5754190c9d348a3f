# list_tree(<root> <out-var>): every file and link under root, relative to
# it and sorted, with "-> target" after a symbolic link. Shared by the
# scripts that check an install prefix and an unpacked package.
function(list_tree root var)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
    set(entries)
    foreach(file IN LISTS files)
        if(IS_SYMLINK "${root}/${file}")
            file(READ_SYMLINK "${root}/${file}" target)
            list(APPEND entries "${file} -> ${target}")
        else()
            list(APPEND entries "${file}")
        endif()
    endforeach()
    list(SORT entries)
    set(${var} "${entries}" PARENT_SCOPE)
endfunction()
