# The Rust crate's tests over the built module: `cargo test --offline` in
# bindings/rust (the misuse table, the check of ffi against the export
# list, the examples of its README in a new project), `cargo clippy` and
# `cargo fmt --check` where the toolchain has them, then the session host
# (built as a new project that depends on the crate) with its standard
# input and output on pipes. Debian's /usr/bin/cargo is used unless
# PLORN_CARGO names another; its target directory is in the build tree.
# Status 77 (skipped): cargo is missing.
set(plorn_rust_dir "${CMAKE_CURRENT_BINARY_DIR}/rust")
add_test(NAME rust_binding
    COMMAND sh -c [[
        cargo=${PLORN_CARGO:-/usr/bin/cargo}
        [ -x "$cargo" ] || cargo=$(command -v cargo) ||
            { echo "cargo is missing (Debian package cargo)"; exit 77; }
        # Cargo itself runs without the sanitizers' runtimes (it stalls
        # under them); the programs it builds run with them.
        if [ -n "${LD_PRELOAD:-}" ]; then
            CARGO_TARGET_X86_64_UNKNOWN_LINUX_GNU_RUNNER="env LD_PRELOAD=$LD_PRELOAD"
            export CARGO_TARGET_X86_64_UNKNOWN_LINUX_GNU_RUNNER
            unset LD_PRELOAD
        fi
        "$cargo" test --offline || exit 1
        # The misuse table again as a release build, where arithmetic that
        # is not checked wraps instead of panicking.
        "$cargo" test --offline --release --test binding misuse || exit 1
        if "$cargo" clippy --version > /dev/null 2>&1; then
            "$cargo" clippy --offline --all-targets -- -D warnings || exit 1
        fi
        if "$cargo" fmt --version > /dev/null 2>&1; then
            "$cargo" fmt --check || exit 1
        fi]]
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/bindings/rust")
add_test(NAME rust_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" rust
            "$<TARGET_FILE:plorn>")
set_tests_properties(rust_binding rust_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    ENVIRONMENT "PLORN_LIBRARY=$<TARGET_FILE:plorn>;PLORN_SESSION_BUILD=${plorn_rust_dir}/session;CARGO_TARGET_DIR=${plorn_rust_dir}/target")
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(rust_binding rust_session_on_pipes)

# Started with standard input closed, the session reads meet end of input.
plorn_stdin_closed_test(rust same)
