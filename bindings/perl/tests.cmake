# The Perl binding's tests with prove, over the built module: its
# behaviour, its misuse table, Plorn::Raw against the export list, and the
# distribution built, tested and installed into a local prefix, with the
# README's examples and the session host run from there; then the session
# host from this folder with its standard input and output on pipes.
# Status 77 (skipped): FFI::Platypus is missing.
set(plorn_perl_dir "${PROJECT_SOURCE_DIR}/bindings/perl")
foreach(test IN ITEMS t/plorn t/misuse t/in_step xt/package)
    get_filename_component(name "${test}" NAME)
    add_test(NAME perl_${name}
        COMMAND sh -c [[
            perl -MFFI::Platypus -e 1 > /dev/null 2>&1 || {
                echo "FFI::Platypus is missing (Debian package libffi-platypus-perl)"
                exit 77
            }
            exec prove -v -I "$1/lib" "$1/$2.t"]] sh "${plorn_perl_dir}" "${test}")
endforeach()
add_test(NAME perl_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" perl
            "$<TARGET_FILE:plorn>")
set_tests_properties(perl_plorn perl_misuse perl_in_step perl_package
                     perl_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    ENVIRONMENT "PLORN_LIBRARY=$<TARGET_FILE:plorn>;PLORN_PACKAGE_DIR=${CMAKE_CURRENT_BINARY_DIR}/perl-package;PLORN_SESSION_BUILD=${CMAKE_CURRENT_BINARY_DIR}/perl-session")
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(perl_plorn perl_misuse perl_package perl_session_on_pipes)
# The session host on a terminal, run from the distribution installed into the local prefix.
set(plorn_perl_package "${CMAKE_CURRENT_BINARY_DIR}/perl-package")
set_tests_properties(perl_package PROPERTIES FIXTURES_SETUP perl_installed)
plorn_installed_session_test(perl perl_installed
    "PERL5LIB=${plorn_perl_package}/prefix/lib/perl5;PLORN_PERL_SESSION=installed;PLORN_SESSION_BUILD=${plorn_perl_package}/session-terminal")
