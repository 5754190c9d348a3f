# The Free Pascal units' tests over the built module: the fpcunit tests in
# bindings/pascal/tests (the misuse table among them), the check of
# plornraw against the export list, the fpmake package installed into a new
# prefix with the README's examples compiled against it, and the session
# host with its standard input and output on pipes. Everything is built
# into the build tree. Status 77 (skipped): a tool is missing.
set(plorn_pascal_dir "${CMAKE_CURRENT_BINARY_DIR}/pascal")
add_test(NAME pascal_binding
    COMMAND sh -c [[
        command -v fpc > /dev/null 2>&1 ||
            { echo "fpc is missing (Debian package fp-compiler)"; exit 77; }
        mkdir -p "$1/units" &&
        fpc -B -v0 -l- -O2 -Fu"$2" -FU"$1/units" -FE"$1" -o"$1/plorntests" \
            "$2/tests/plorntests.pas" &&
        "$1/plorntests" --all --format=plain]]
        sh "${plorn_pascal_dir}/tests" "${PROJECT_SOURCE_DIR}/bindings/pascal")
add_test(NAME pascal_exports
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/pascal/check-exports")
add_test(NAME pascal_package
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/pascal/check-package"
            "${plorn_pascal_dir}/package")
add_test(NAME pascal_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" pascal
            "$<TARGET_FILE:plorn>")
set_tests_properties(pascal_binding pascal_exports pascal_package
    pascal_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    ENVIRONMENT "PLORN_LIBRARY=$<TARGET_FILE:plorn>;PLORN_SESSION_BUILD=${plorn_pascal_dir}/session")
# The empty arrays and tables, from the tests pascal_binding built, against
# the stand-in that aborts on a null pointer.
if(PLORN_NULL_GUARD_ENVIRONMENT)
    add_test(NAME pascal_never_null
        COMMAND "${plorn_pascal_dir}/tests/plorntests"
                --suite=TReaders.EmptyOnesAreNeverHandedAsNil --format=plain)
    set_tests_properties(pascal_never_null PROPERTIES
        ENVIRONMENT "${PLORN_NULL_GUARD_ENVIRONMENT}" DEPENDS pascal_binding
        FAIL_REGULAR_EXPRESSION "Failures: [1-9]|Errors: [1-9]|null_guard")
    plorn_foreign_host(pascal_never_null)
endif()

# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(pascal_binding pascal_package pascal_session_on_pipes)

# Started with standard input closed, the session reads meet end of input.
plorn_stdin_closed_test(pascal same)
