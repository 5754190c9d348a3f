# The PHP binding's tests, over the built module: its behaviour, its
# misuse table, Raw against the export list, and the package installed by
# Composer into a new project from a path repository, offline, with the
# README's examples and the session host run from there; then the session
# host from this folder with its standard input and output on pipes. php
# runs through php-host, which lets it run under the sanitizers' runtimes.
# Status 77 (skipped): php or its FFI is missing.
set(plorn_php_dir "${PROJECT_SOURCE_DIR}/bindings/php")
set(plorn_php_build "${CMAKE_CURRENT_BINARY_DIR}/php")
foreach(name IN ITEMS Plorn Misuse InStep Package)
    string(TOLOWER "${name}" test)
    add_test(NAME php_${test}
        COMMAND sh -c [[
            "$1/php-host" "$2" -r 'exit(extension_loaded("ffi") ? 0 : 1);' > /dev/null 2>&1 ||
                { echo "php with FFI is missing (Debian package php8.2-cli)"; exit 77; }
            exec "$1/php-host" "$2" "$1/tests/$3Test.php"]]
            sh "${plorn_php_dir}" "${plorn_php_build}" "${name}")
endforeach()
add_test(NAME php_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" php
            "$<TARGET_FILE:plorn>")
set_tests_properties(php_plorn php_misuse php_instep php_package
                     php_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    ENVIRONMENT "PLORN_LIBRARY=$<TARGET_FILE:plorn>;PLORN_PACKAGE_DIR=${plorn_php_build}/package;PLORN_SESSION_BUILD=${plorn_php_build}/session")
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(php_plorn php_misuse php_package php_session_on_pipes)
# The session host on a terminal, run from the package that Composer installed into the new project.
set(plorn_php_package "${CMAKE_CURRENT_BINARY_DIR}/php/package")
set_tests_properties(php_package PROPERTIES FIXTURES_SETUP php_installed)
plorn_installed_session_test(php php_installed
    "PLORN_PHP_SESSION=installed;PLORN_PHP_PROJECT=${plorn_php_package}/project;PLORN_SESSION_BUILD=${plorn_php_package}/session-terminal")
