-- The rock plorn: luarocks make --local in this folder installs it (no
-- rocks server asked). LuaJIT's ffi is the only dependency.
rockspec_format = "3.0"
package = "plorn"
version = "1.1.0-1"
source = {
  url = "git+file:///dev/null",
}
description = {
  summary = "libplorn's console input and sorting helpers, over LuaJIT's ffi",
  detailed = [[
    Calls every function of libplorn (a C library for prompting, reading
    and sorting on the console) through LuaJIT's ffi, with each argument
    checked before the library sees it.
  ]],
  license = "MIT",
}
supported_platforms = { "linux", "windows" }
dependencies = {
  "lua >= 5.1",
}
build = {
  type = "builtin",
  modules = {
    plorn = "plorn.lua",
    ["plorn.raw"] = "plorn/raw.lua",
  },
}
