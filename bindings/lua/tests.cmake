# The Lua binding's tests under LuaJIT, over the built module: its
# behaviour, its misuse table, plorn.raw against the export list, and the
# rock installed with luarocks make --local into a home of its own, with
# the README's examples and the session host run from there; then the
# session host from this folder with its standard input and output on
# pipes. Status 77 (skipped): luajit is missing.
set(plorn_lua_dir "${PROJECT_SOURCE_DIR}/bindings/lua")
foreach(name IN ITEMS plorn misuse in_step package)
    add_test(NAME lua_${name}
        COMMAND sh -c [[
            command -v luajit > /dev/null 2>&1 ||
                { echo "luajit is missing (Debian package luajit)"; exit 77; }
            exec luajit "$@"]] sh "${plorn_lua_dir}/test/${name}_test.lua")
endforeach()
add_test(NAME lua_session_on_pipes
    COMMAND "${PROJECT_SOURCE_DIR}/bindings/session-on-pipes" lua
            "$<TARGET_FILE:plorn>")
set_tests_properties(lua_plorn lua_misuse lua_in_step lua_package
                     lua_session_on_pipes PROPERTIES
    SKIP_RETURN_CODE 77
    ENVIRONMENT "PLORN_LIBRARY=$<TARGET_FILE:plorn>;PLORN_PACKAGE_DIR=${CMAKE_CURRENT_BINARY_DIR}/lua-package;PLORN_SESSION_BUILD=${CMAKE_CURRENT_BINARY_DIR}/lua-session")
# Against a sanitized module, with the sanitizers' runtimes loaded first.
plorn_foreign_host(lua_plorn lua_misuse lua_package lua_session_on_pipes)
# The session host on a terminal, run from the rock that luarocks make --local installed.
set(plorn_lua_package "${CMAKE_CURRENT_BINARY_DIR}/lua-package")
set_tests_properties(lua_package PROPERTIES FIXTURES_SETUP lua_installed)
plorn_installed_session_test(lua lua_installed
    "LUA_PATH=${plorn_lua_package}/home/.luarocks/share/lua/5.1/?.lua\\;\\;;PLORN_LUA_SESSION=installed;PLORN_SESSION_BUILD=${plorn_lua_package}/session-terminal")
