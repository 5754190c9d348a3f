# The C# binding (bindings/csharp), built with Debian's xbuild into this
# build tree.
set(plorn_csharp "${PROJECT_SOURCE_DIR}/bindings/csharp")
set(plorn_csharp_out "${CMAKE_CURRENT_BINARY_DIR}/csharp-binding/")

# The test host: the misuse table, the raw declarations against
# tests/exports.py, the sorts; built, then run against the module.
add_test(NAME csharp_binding
    COMMAND sh -c [[xbuild /nologo /v:quiet "/p:PlornOutputPath=$1" "$2/tests/Tests.csproj" >&2 &&
                    mono "$1/Tests.exe" "$3"]]
            sh "${plorn_csharp_out}" "${plorn_csharp}"
            "${PROJECT_SOURCE_DIR}/tests/exports.py")
set_tests_properties(csharp_binding PROPERTIES
    ENVIRONMENT "PLORN_LIBRARY=$<TARGET_FILE:plorn>" TIMEOUT 300)

if(NOT PLORN_SANITIZER)
    # The README's example, built against the assembly as a user does.
    add_test(NAME csharp_examples
        COMMAND "${plorn_csharp}/check-examples" "${CMAKE_CURRENT_BINARY_DIR}/csharp-examples"
                "$<TARGET_SONAME_FILE:plorn>")
endif()

# The empty calls of the test host against the stand-in that aborts on a
# null pointer.
if(PLORN_NULL_GUARD_ENVIRONMENT)
    add_test(NAME csharp_never_null
        COMMAND sh -c [[printf '3 4 7 8\n' | mono "$1/Tests.exe" --empty]]
                sh "${plorn_csharp_out}")
    set_tests_properties(csharp_never_null PROPERTIES
        ENVIRONMENT "${PLORN_NULL_GUARD_ENVIRONMENT}" DEPENDS csharp_binding)
    plorn_foreign_host(csharp_never_null)
endif()

# Under the asan preset Mono loads the sanitized module only once the
# sanitizers' runtimes are loaded first.
plorn_foreign_host(csharp_binding)

# Started with standard input closed, the session reads meet end of input.
plorn_stdin_closed_test(csharp same)
