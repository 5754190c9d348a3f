# The COBOL binding's tests over the built module: check-package checks
# the raw layer against the export list, builds the module with its
# Makefile and installs it with the copybook into the build tree, compiles
# the tests and the README's examples with cobc against that install and
# the libplorn installed by the fixture plorn_prefix, and runs them (the
# misuse table among them); then the session host with its standard input
# and output on pipes. Status 77 (skipped): cobc is missing.
set(plorn_cobol_dir "${CMAKE_CURRENT_BINARY_DIR}/cobol")
add_test(NAME cobol_package
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/cobol/check-package"
            "${plorn_cobol_dir}/package" "${CMAKE_CURRENT_BINARY_DIR}/install/prefix")
set_tests_properties(cobol_package PROPERTIES FIXTURES_REQUIRED plorn_prefix)
add_test(NAME cobol_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" cobol
            "$<TARGET_FILE:plorn>")
set_tests_properties(cobol_package cobol_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    ENVIRONMENT "PLORN_SESSION_BUILD=${plorn_cobol_dir}/session")
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(cobol_package cobol_session_on_pipes)
