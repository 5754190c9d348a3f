# The Fortran binding's tests over the built module: check-package builds
# and installs the CMake package into the build tree (the raw layer written
# from the export list), builds the tests and the README's examples as a
# new project against that install and the libplorn installed by the
# fixture plorn_prefix, and runs them (the misuse table among them); then
# the session host with its standard input and output on pipes. Status 77
# (skipped): gfortran is missing.
set(plorn_fortran_dir "${CMAKE_CURRENT_BINARY_DIR}/fortran")
add_test(NAME fortran_package
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/fortran/check-package"
            "${plorn_fortran_dir}/package" "${CMAKE_CURRENT_BINARY_DIR}/install/prefix")
set_tests_properties(fortran_package PROPERTIES FIXTURES_REQUIRED plorn_prefix)
add_test(NAME fortran_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" fortran
            "$<TARGET_FILE:plorn>")
set_tests_properties(fortran_package fortran_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    ENVIRONMENT "PLORN_SESSION_BUILD=${plorn_fortran_dir}/session")
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(fortran_package fortran_session_on_pipes)
