# The Node binding's tests with node --test (test/run), over the built
# module: behaviour, the misuse table, the declarations against the export
# list, and the package installed into new npm projects (koffi from the npm
# registry), its types checked by tsc and the README's examples run there;
# then the session host run from the package as the tarball installed it.
set(plorn_node_build "${CMAKE_CURRENT_BINARY_DIR}/node-binding")
add_test(NAME node_binding
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/node/test/run"
            "$<TARGET_FILE:plorn>" "${plorn_node_build}")
set_tests_properties(node_binding PROPERTIES
    FIXTURES_SETUP node_installed
    TIMEOUT 600
    # node or npm missing outside CI
    SKIP_RETURN_CODE 77)

# The empty cases against the stand-in that aborts on a null pointer.
if(PLORN_NULL_GUARD_ENVIRONMENT)
    add_test(NAME node_never_null
        COMMAND "${PROJECT_SOURCE_DIR}/bindings/node/test/run"
                "$<TARGET_FILE:plorn_null_guard>" "${plorn_node_build}"
                "${PROJECT_SOURCE_DIR}/bindings/node/test/never-null.test.js")
    set_tests_properties(node_never_null PROPERTIES
        ENVIRONMENT "PLORN_GUARDED_LIBRARY=$<TARGET_FILE:plorn>"
        FIXTURES_REQUIRED node_installed SKIP_RETURN_CODE 77)
    plorn_foreign_host(node_never_null)
endif()

# Hosts not built with the sanitizers load the asan module only with its
# runtimes preloaded.
plorn_foreign_host(node_binding)
plorn_installed_session_test(node node_installed
    "PLORN_NODE_SESSION=installed;PLORN_NODE_PROJECT=${plorn_node_build}/project-tarball;PLORN_SESSION_BUILD=${plorn_node_build}/session")

# Started with standard input closed, the session reads meet end of input.
plorn_stdin_closed_test(node same)
