-- The rock as a user gets it: installed with `luarocks make --local` from
-- a copy of this folder (no rocks server asked), into a home of its own,
-- then this README's examples and the session host run in a new project
-- with the module path that `luarocks path` gives, not from this folder.
--
-- Usage: PLORN_LIBRARY=/abs/path/to/libplorn.so luajit test/package_test.lua
-- (PLORN_PACKAGE_DIR: where to work, else a temporary folder)

local harness = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "harness.lua")
local test, equal, truthy, quoted = harness.test, harness.equal, harness.truthy, harness.quoted

local work = os.getenv("PLORN_PACKAGE_DIR") or ""
local temporary = work == ""
if temporary then
  work = os.tmpname()
  os.remove(work)
end
local home, source, project = work .. "/home", work .. "/source", work .. "/project"

-- Runs a shell command; its output (standard error too) and whether it
-- succeeded.
local function sh(command)
  local pipe = assert(io.popen("(" .. command .. ") 2>&1; echo \"status $?\""))
  local out = pipe:read("*a")
  pipe:close()
  local text, status = out:match("^(.*)status (%d+)\n$")
  return text, status == "0"
end

local function must(command)
  local out, ok = sh(command)
  truthy(ok, command .. " failed:\n" .. out)
  return out
end

local function readme_examples()
  local text = assert(io.open(harness.HERE .. "/README.md")):read("*a")
  local examples = {}
  for kind, name, body in text:gmatch("<!%-%- (%a+) (%w+) %-%->\n```%w*\n(.-)```\n") do
    examples[name] = examples[name] or {}
    examples[name][kind] = body
  end
  return examples
end

test("the rock installs with luarocks make --local and its README runs", function()
  must(string.format("rm -rf %s && mkdir -p %s %s && cp -R %s %s", quoted(work), quoted(home), quoted(project),
    quoted(harness.HERE), quoted(source)))
  local env = "env -u LUA_PATH -u LUA_INIT -u LUA_CPATH HOME=" .. quoted(home) .. " "
  must("cd " .. quoted(source) .. " && " .. env .. "luarocks make --local")
  local path = must(env .. "luarocks path --lr-path"):gsub("%s+$", "")
  local run = "cd " .. quoted(project) .. " && " .. env .. "LUA_PATH=" .. quoted(path .. ";;")
  local where = must(run .. " luajit -e 'io.write(package.searchpath(\"plorn\", package.path))'")
  truthy(where:find(home, 1, true) == 1, "plorn comes from " .. where .. ", not from the installed rock")

  local names = {}
  for name, example in pairs(readme_examples()) do
    names[#names + 1] = name
    local file = assert(io.open(project .. "/" .. name .. ".lua", "wb"))
    file:write(example.example)
    file:close()
    local typed = project .. "/" .. name .. ".input"
    file = assert(io.open(typed, "wb"))
    file:write(example.input or "")
    file:close()
    equal(must(run .. " luajit " .. name .. ".lua < " .. quoted(typed)), example.output,
      "README example " .. name)
  end
  table.sort(names)
  equal(table.concat(names, " "), "name sort table", "the README's examples")

  -- The session host from the installed rock, on pipes.
  must(run .. " PLORN_LUA_SESSION=installed PLORN_SESSION_BUILD=" .. quoted(work .. "/session") .. " "
    .. quoted(harness.HERE .. "/../session-on-pipes") .. " lua " .. quoted(os.getenv("PLORN_LIBRARY")))
  if temporary then
    must("rm -rf " .. quoted(work))
  end
end)

harness.run()
