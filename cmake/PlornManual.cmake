# The manual: the mdoc pages of man/, one per export family, and
# libplorn(3). Each page's NAME section lists the functions it documents;
# the names after the first become links to the page, so that `man
# getExpressionV2` finds getExpressionV1.3. Both go into the build tree's
# man/man3, where the links are made once and the HTML is rendered from.
#
#   Linux    the pages and links, into share/man/man3 (the Debian package
#            compresses them, see cmake/debian/docs.cmake.in)
#   Windows  the pages as HTML (mandoc -T html) with an index.html, into
#            share/doc/libplorn/manual
# Both with the development component.
file(GLOB plorn_man_pages CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/man/*.3")
set(plorn_man_dir "${PROJECT_BINARY_DIR}/man/man3")
file(REMOVE_RECURSE "${plorn_man_dir}")
file(MAKE_DIRECTORY "${plorn_man_dir}")

set(plorn_man_files)     # every page and link of man/man3
set(plorn_man_aliases)   # alias=page for each link
set(plorn_man_index "")  # the list items of the HTML index
foreach(page IN LISTS plorn_man_pages)
    get_filename_component(page_name "${page}" NAME_WE)
    if(page_name STREQUAL "libplorn")
        # The version macros it shows are include/plorn.h's.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${page}")
        file(READ "${page}" text)
        foreach(part IN ITEMS MAJOR MINOR PATCH)
            string(REGEX REPLACE "(\n\\.Fd #define PLORN_VERSION_${part}) [0-9]+\n"
                   "\\1 ${PROJECT_VERSION_${part}}\n" text "${text}")
        endforeach()
        string(REGEX REPLACE "(\n\\.Fd #define PLORN_VERSION \\\\\\(dq)[0-9.]+"
               "\\1${PROJECT_VERSION}" text "${text}")
        file(CONFIGURE OUTPUT "${plorn_man_dir}/${page_name}.3" CONTENT "${text}" @ONLY)
    else()
        configure_file("${page}" "${plorn_man_dir}/${page_name}.3" COPYONLY)
    endif()
    list(APPEND plorn_man_files "${plorn_man_dir}/${page_name}.3")
    # The NAME section: its .Nm lines, up to .Nd and its description.
    file(STRINGS "${page}" name_lines REGEX "^\\.N[md] ")
    set(names)
    set(description "")
    foreach(line IN LISTS name_lines)
        if(line MATCHES "^\\.Nd (.*)$")
            set(description "${CMAKE_MATCH_1}")
            break()
        elseif(line MATCHES "^\\.Nm ([A-Za-z0-9_]+)")
            list(APPEND names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(POP_FRONT names first)
    if(NOT first STREQUAL page_name OR description STREQUAL "")
        message(FATAL_ERROR "${page}: its NAME section must start with "
                            "'.Nm ${page_name}' and end with '.Nd'")
    endif()
    foreach(alias IN LISTS names)
        file(CREATE_LINK "${page_name}.3" "${plorn_man_dir}/${alias}.3" SYMBOLIC)
        list(APPEND plorn_man_files "${plorn_man_dir}/${alias}.3")
        list(APPEND plorn_man_aliases "${alias}=${page_name}")
    endforeach()
    list(PREPEND names "${page_name}")
    set(links)
    foreach(name IN LISTS names)
        list(APPEND links "<a href=\"${name}.html\">${name}</a>")
    endforeach()
    list(JOIN links ", " links)
    string(APPEND plorn_man_index "<li>${links}: ${description}</li>\n")
endforeach()

if(NOT WIN32)
    install(FILES ${plorn_man_files}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)
    return()
endif()

find_program(PLORN_MANDOC mandoc)
if(NOT PLORN_MANDOC)
    message(WARNING "mandoc (Debian's mandoc) was not found: the manual is "
                    "not rendered as HTML, and the archive goes without it")
    return()
endif()
set(plorn_html_dir "${PROJECT_BINARY_DIR}/man/html")
set(plorn_html_files)
# A reference to a page of this manual links to its HTML; one to another
# page (scanf(3), qsort(3)) to the Linux man-pages project's. mandoc picks
# the first form for the names it finds as files in its working directory.
set(plorn_html_links "man=%N.html;https://man7.org/linux/man-pages/man%S/%N.%S.html")
foreach(page IN LISTS plorn_man_pages)
    get_filename_component(page_name "${page}" NAME_WE)
    set(html "${plorn_html_dir}/${page_name}.html")
    add_custom_command(OUTPUT "${html}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${plorn_html_dir}"
        COMMAND "${PLORN_MANDOC}" -T html -O "${plorn_html_links}"
                "${page_name}.3" > "${html}"
        DEPENDS "${plorn_man_dir}/${page_name}.3"
        WORKING_DIRECTORY "${plorn_man_dir}"
        COMMENT "Rendering ${page_name}(3) as HTML" VERBATIM)
    list(APPEND plorn_html_files "${html}")
endforeach()
# A link's name gets a copy of its page.
foreach(alias IN LISTS plorn_man_aliases)
    string(REPLACE "=" ";" alias "${alias}")
    list(GET alias 0 alias_name)
    list(GET alias 1 page_name)
    set(html "${plorn_html_dir}/${alias_name}.html")
    add_custom_command(OUTPUT "${html}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${plorn_html_dir}/${page_name}.html"
                "${html}"
        DEPENDS "${plorn_html_dir}/${page_name}.html" VERBATIM)
    list(APPEND plorn_html_files "${html}")
endforeach()
file(WRITE "${PROJECT_BINARY_DIR}/man/index.html"
"<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>libplorn ${PROJECT_VERSION}: the manual</title>
</head>
<body>
<h1>libplorn ${PROJECT_VERSION}: the manual</h1>
<p>The manual pages of libplorn, as <code>man 3 NAME</code> shows them on
Linux. Start with <a href=\"libplorn.html\">libplorn(3)</a>, the
overview.</p>
<ul>
${plorn_man_index}</ul>
</body>
</html>
")
configure_file("${PROJECT_BINARY_DIR}/man/index.html"
    "${plorn_html_dir}/index.html" COPYONLY)
add_custom_target(plorn_manual_html ALL DEPENDS ${plorn_html_files})
install(FILES ${plorn_html_files} "${plorn_html_dir}/index.html"
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/manual COMPONENT development)
