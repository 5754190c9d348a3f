# The manual: the mdoc pages of man/, one per export family, plorn.hpp(3)
# and libplorn(3). Each page's NAME section lists the names it documents;
# the names after the first become links to the page, so that `man
# getExpressionV2` finds getExpressionV1.3. Both go into the build tree's
# man/man3, where the links are made once and the HTML is rendered from.
# There each page's `.Os libplorn` line gets the version, which
# include/plorn.h states (the project's version is read from there): the
# pages never restate it.
#
#   Linux    the pages and links, into share/man/man3 (the Debian package
#            compresses them, see cmake/debian/docs.cmake.in)
#   Windows  the pages as HTML (mandoc -T html) with an index.html, into
#            share/doc/libplorn/manual
# Both with the development component.
#
# Run as a script, it makes one HTML page of the manual from mandoc's:
#   cmake -DINPUT=<mandoc's html> -DOUTPUT=<page.html> [-DTITLE=<name>]
#         -P PlornManual.cmake
# Each page gets a link to the index; a section reference to another page
# (`.Sx Line ends` then `in .Xr libplorn 3`), which mandoc links to the
# page's own anchor, links to that page's anchor; TITLE, for the copy made
# for a link's name, replaces the page's title with that name's.
if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${INPUT}" html)
    string(REGEX REPLACE
        "<a class=\"Sx\" href=\"(#[^\"]*)\">([^<]*)</a>([ \n]+in[ \n]+)<a class=\"Xr\" href=\"([^\"#]*)\">"
        "<a class=\"Sx\" href=\"\\4\\1\">\\2</a>\\3<a class=\"Xr\" href=\"\\4\">"
        html "${html}")
    string(REPLACE "<body>\n"
        "<body>\n<nav><a href=\"index.html\">The libplorn manual: all pages</a></nav>\n"
        html "${html}")
    if(DEFINED TITLE)
        string(TOUPPER "${TITLE}" title)
        string(REGEX REPLACE "<title>[^<(]*\\(" "<title>${title}(" html "${html}")
    endif()
    if(NOT html MATCHES "<nav><a href=\"index.html\">")
        message(FATAL_ERROR "${INPUT}: no <body> to put the index link in")
    endif()
    file(WRITE "${OUTPUT}" "${html}")
    return()
endif()

file(GLOB plorn_man_pages CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/man/*.3")
# A new version in the header configures the build again, and with it the
# pages.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/include/plorn.h" ${plorn_man_pages})
set(plorn_man_dir "${PROJECT_BINARY_DIR}/man/man3")
file(REMOVE_RECURSE "${plorn_man_dir}")
file(MAKE_DIRECTORY "${plorn_man_dir}")

set(plorn_man_files)     # every page and link of man/man3
set(plorn_man_names)     # the name of each page, in the order of the pages
set(plorn_man_aliases)   # alias=page for each link
set(plorn_man_index "")  # the list items of the HTML index
foreach(page IN LISTS plorn_man_pages)
    get_filename_component(page_name "${page}" NAME_WLE)
    file(READ "${page}" text)
    string(REGEX REPLACE "\n\\.Os libplorn\n" "\n.Os libplorn ${PROJECT_VERSION}\n"
           versioned "${text}")
    if(versioned STREQUAL text)
        message(FATAL_ERROR "${page}: no line '.Os libplorn' to give the "
                            "version")
    endif()
    file(WRITE "${plorn_man_dir}/${page_name}.3" "${versioned}")
    list(APPEND plorn_man_files "${plorn_man_dir}/${page_name}.3")
    list(APPEND plorn_man_names "${page_name}")
    # The NAME section: its .Nm lines, up to .Nd and its description.
    file(STRINGS "${page}" name_lines REGEX "^\\.N[md] ")
    set(names)
    set(description "")
    foreach(line IN LISTS name_lines)
        if(line MATCHES "^\\.Nd (.*)$")
            set(description "${CMAKE_MATCH_1}")
            break()
        elseif(line MATCHES "^\\.Nm ([A-Za-z0-9_.]+)")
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
set(plorn_mandoc_dir "${PROJECT_BINARY_DIR}/man/mandoc")
set(plorn_html_files)
# A reference to a page of this manual links to its HTML; one to another
# page (scanf(3), qsort(3)) to the Linux man-pages project's. mandoc picks
# the first form for the names it finds as files in its working directory.
set(plorn_html_links "man=%N.html;https://man7.org/linux/man-pages/man%S/%N.%S.html")
foreach(page_name IN LISTS plorn_man_names)
    set(rendered "${plorn_mandoc_dir}/${page_name}.html")
    set(html "${plorn_html_dir}/${page_name}.html")
    add_custom_command(OUTPUT "${html}" BYPRODUCTS "${rendered}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${plorn_html_dir}"
                "${plorn_mandoc_dir}"
        COMMAND "${PLORN_MANDOC}" -T html -O "${plorn_html_links}"
                "${page_name}.3" > "${rendered}"
        COMMAND "${CMAKE_COMMAND}" "-DINPUT=${rendered}" "-DOUTPUT=${html}"
                -P "${CMAKE_CURRENT_LIST_FILE}"
        DEPENDS "${plorn_man_dir}/${page_name}.3" "${CMAKE_CURRENT_LIST_FILE}"
        WORKING_DIRECTORY "${plorn_man_dir}"
        COMMENT "Rendering ${page_name}(3) as HTML" VERBATIM)
    list(APPEND plorn_html_files "${html}")
endforeach()
# A link's name gets a copy of its page, with its own name as the title.
foreach(alias IN LISTS plorn_man_aliases)
    string(REPLACE "=" ";" alias "${alias}")
    list(GET alias 0 alias_name)
    list(GET alias 1 page_name)
    set(html "${plorn_html_dir}/${alias_name}.html")
    add_custom_command(OUTPUT "${html}"
        COMMAND "${CMAKE_COMMAND}" "-DINPUT=${plorn_mandoc_dir}/${page_name}.html"
                "-DOUTPUT=${html}" "-DTITLE=${alias_name}"
                -P "${CMAKE_CURRENT_LIST_FILE}"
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
overview; on Windows, with its sections
<a href=\"libplorn.html#Linking_on_Windows\">Linking on Windows</a> and
<a href=\"libplorn.html#The_C_runtime_on_Windows\">The C runtime on
Windows</a>.</p>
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
