# The Go binding's tests over the built module: `go vet` and `go test` in
# bindings/go (the misuse table, the examples of its README in a new
# module, the check against the export list), then the session host with
# its standard input and output on pipes. Go's caches live in the build
# tree and nothing is downloaded. Status 77 (skipped): Go is missing.
set(plorn_go_dir "${CMAKE_CURRENT_BINARY_DIR}/go")
add_test(NAME go_binding
    COMMAND sh -c [[
        command -v go > /dev/null 2>&1 ||
            { echo "go is missing (Debian package golang-go)"; exit 77; }
        unformatted=$(gofmt -l .)
        [ -z "$unformatted" ] || { echo "not gofmt'ed: $unformatted"; exit 1; }
        go vet ./... && go test ./...]]
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/bindings/go")
add_test(NAME go_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" go
            "$<TARGET_FILE:plorn>")
set_tests_properties(go_binding go_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    ENVIRONMENT "PLORN_LIBRARY=$<TARGET_FILE:plorn>;PLORN_SESSION_BUILD=${plorn_go_dir}/session;GOPATH=${plorn_go_dir}/gopath;GOCACHE=${plorn_go_dir}/gocache;GOMODCACHE=${plorn_go_dir}/gopath/pkg/mod;GOFLAGS=-mod=mod;GOPROXY=off;GOSUMDB=off;GOTOOLCHAIN=local;GOTELEMETRY=off")
# The empty slices against the stand-in that aborts on a null pointer.
if(PLORN_NULL_GUARD_ENVIRONMENT)
    add_test(NAME go_never_null
        COMMAND sh -c [[
            command -v go > /dev/null 2>&1 || exit 77
            go test -count=1 -run '^TestEmptyOnesAreNeverHandedAsNil$' .]]
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/bindings/go")
    get_test_property(go_binding ENVIRONMENT plorn_go_environment)
    set_tests_properties(go_never_null PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 600 DEPENDS go_binding
        ENVIRONMENT "${plorn_go_environment};${PLORN_NULL_GUARD_ENVIRONMENT}")
    plorn_foreign_host(go_never_null)
endif()
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(go_binding go_session_on_pipes)

# Started with standard input closed, the session reads meet end of input.
plorn_stdin_closed_test(go same)
