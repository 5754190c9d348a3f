# The Ada binding's tests over the built module: check-package checks
# Plorn.Raw against the export list, builds the GNAT project with gprbuild
# and installs it with gprinstall into the build tree, builds the tests and
# the README's examples as a new project against that install and the
# libplorn installed by the fixture plorn_prefix, and runs them (the misuse
# table among them); then the session host with its standard input and
# output on pipes. Status 77 (skipped): gprbuild or gnatmake is missing.
set(plorn_ada_dir "${CMAKE_CURRENT_BINARY_DIR}/ada")
add_test(NAME ada_package
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/ada/check-package"
            "${plorn_ada_dir}/package" "${CMAKE_CURRENT_BINARY_DIR}/install/prefix")
set_tests_properties(ada_package PROPERTIES FIXTURES_REQUIRED plorn_prefix)
add_test(NAME ada_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" ada
            "$<TARGET_FILE:plorn>")
set_tests_properties(ada_package ada_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    ENVIRONMENT "PLORN_SESSION_BUILD=${plorn_ada_dir}/session")
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(ada_package ada_session_on_pipes)
