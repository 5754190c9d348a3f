-- The binding in step with the library's one description of its exports
-- (tests/exports.py --json, read from src/libplorn.def and
-- include/plorn.h): plorn.raw.EXPORTS lists every export, no other, in the
-- same order with the same ordinal and C types (plorn.raw declares them to
-- LuaJIT from that list when it loads), and each export has its checked
-- function in plorn. The version is the header's.
--
-- Usage: luajit test/in_step_test.lua   (no library needed; dkjson)

local harness = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "harness.lua")
local json = require("dkjson")
local ffi = require("ffi")
local plorn = require("plorn")
local test, equal, truthy = harness.test, harness.equal, harness.truthy

local ROOT = harness.HERE .. "/../.."
local WHERE = "bindings/lua/plorn/raw.lua (raw.EXPORTS)"

local function described()
  local pipe = assert(io.popen((os.getenv("PYTHON") or "python3") .. " " .. harness.quoted(ROOT .. "/tests/exports.py") .. " --json"))
  local text = pipe:read("*a")
  pipe:close()
  local exports = assert(json.decode(text), "tests/exports.py --json gave no JSON")
  truthy(#exports > 0, "exports described")
  return exports
end

-- getArrayOfInts -> get_array_of_ints, compare4inc -> compare4_inc
local function checked_name(name)
  name = name:gsub("([a-z0-9])([A-Z])", "%1_%2"):gsub("(%d)(inc)$", "%1_%2"):gsub("(%d)(dec)$", "%1_%2")
  return name:lower()
end

local function same_export(ours, export)
  if ours[1] ~= export.ordinal or ours[2] ~= export.name or ours[3] ~= export.returns then
    return false
  end
  if #ours[4] ~= #export.parameters then
    return false
  end
  for i, parameter in ipairs(export.parameters) do
    if ours[4][i] ~= parameter then
      return false
    end
  end
  return true
end

test("every export as described, in order", function()
  local exports = described()
  local ours = {}
  for _, export in ipairs(plorn.raw.EXPORTS) do
    ours[export[2]] = export
  end
  for i, export in ipairs(exports) do
    truthy(ours[export.name], export.name .. " is missing from " .. WHERE)
    truthy(same_export(ours[export.name], export),
      export.name .. ": ordinal or C types differ from the description; edit " .. WHERE)
    equal(plorn.raw.EXPORTS[i][2], export.name, WHERE .. " follows src/libplorn.def's order at " .. i)
  end
  equal(#plorn.raw.EXPORTS, #exports, "exports in " .. WHERE .. " that are not described")
end)

test("each export has its checked function", function()
  for _, export in ipairs(described()) do
    local name = checked_name(export.name)
    truthy(type(plorn[name]) == "function",
      export.name .. " has no checked function plorn." .. name .. ": add it to bindings/lua/plorn.lua")
  end
end)

test("the version is the header's", function()
  local header = assert(io.open(ROOT .. "/include/plorn.h")):read("*a")
  equal(plorn.VERSION, header:match('#define PLORN_VERSION "([^"]+)"'), "plorn.VERSION")
  equal(plorn.WORD_CAPACITY, tonumber(header:match("#define PLORN_WORD_CAPACITY (%d+)")))
  local rockspec = harness.HERE .. "/plorn-" .. plorn.VERSION .. "-1.rockspec"
  truthy(io.open(rockspec), "the rockspec for the version: " .. rockspec)
end)

harness.run()
