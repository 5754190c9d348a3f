# The Haskell binding's tests over the built module: check-package checks
# the raw layer against the export list, runs the Cabal package's test
# suite offline (the misuse table among them) against the libplorn
# installed by the fixture plorn_prefix, and builds and runs the README's
# examples as a new Cabal project that depends on the package; then the
# session host with its standard input and output on pipes. Status 77
# (skipped): ghc or cabal is missing.
set(plorn_haskell_dir "${CMAKE_CURRENT_BINARY_DIR}/haskell")
add_test(NAME haskell_package
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/haskell/check-package"
            "${plorn_haskell_dir}/package" "${CMAKE_CURRENT_BINARY_DIR}/install/prefix")
set_tests_properties(haskell_package PROPERTIES FIXTURES_REQUIRED plorn_prefix)
add_test(NAME haskell_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" haskell
            "$<TARGET_FILE:plorn>")
set_tests_properties(haskell_package haskell_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    ENVIRONMENT "PLORN_SESSION_BUILD=${plorn_haskell_dir}/session")
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(haskell_package haskell_session_on_pipes)
