# The Ruby binding's tests with minitest, over the built module: its
# behaviour, its misuse table, Plorn::Raw against the export list, and the
# gem built and installed into a new project, with the README's examples
# and the session host run from there; then the session host from this
# folder with its standard input and output on pipes. Status 77
# (skipped): ruby is missing.
set(plorn_ruby_dir "${PROJECT_SOURCE_DIR}/bindings/ruby")
foreach(name IN ITEMS plorn misuse in_step package)
    add_test(NAME ruby_${name}
        COMMAND sh -c [[
            command -v ruby > /dev/null 2>&1 ||
                { echo "ruby is missing (Debian package ruby)"; exit 77; }
            exec ruby "$@"]] sh "${plorn_ruby_dir}/test/test_${name}.rb")
endforeach()
add_test(NAME ruby_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" ruby
            "$<TARGET_FILE:plorn>")
set_tests_properties(ruby_plorn ruby_misuse ruby_in_step ruby_package
                     ruby_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    ENVIRONMENT "PLORN_LIBRARY=$<TARGET_FILE:plorn>;PLORN_PACKAGE_DIR=${CMAKE_CURRENT_BINARY_DIR}/ruby-package;PLORN_SESSION_BUILD=${CMAKE_CURRENT_BINARY_DIR}/ruby-session")
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(ruby_plorn ruby_misuse ruby_package ruby_session_on_pipes)
# The session host on a terminal, run from the gem installed into the new project.
set(plorn_ruby_package "${CMAKE_CURRENT_BINARY_DIR}/ruby-package")
set_tests_properties(ruby_package PROPERTIES FIXTURES_SETUP ruby_installed)
plorn_installed_session_test(ruby ruby_installed
    "GEM_HOME=${plorn_ruby_package}/project/gems;PLORN_RUBY_SESSION=installed;PLORN_SESSION_BUILD=${plorn_ruby_package}/session-terminal")
