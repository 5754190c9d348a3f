-- Every export of libplorn under its C name, with the C prototypes of
-- include/plorn.h, declared to LuaJIT's ffi: the C contract itself,
-- unchecked. A wrong size here overruns memory as it would in C.
--
--   local raw = require("plorn.raw")
--   raw.C.getInt("n? ")                      -- a number
--   local buffer = ffi.new("char[?]", raw.WORD_CAPACITY)
--   raw.C.getStringV1("w? ", buffer)
--
-- The library is loaded at the first use of raw.C: PLORN_LIBRARY, when set
-- and not empty, is its full path; else the loader searches for
-- libplorn.so.1, then libplorn.so (libplorn.dll on Windows).

local ffi = require("ffi")

local raw = {}

raw.WORD_CAPACITY = 256

-- The exports in the order of src/libplorn.def, as tests/exports.py
-- describes them: {ordinal, name, returns, {parameters}}. A new export is
-- added here, at the end, and given its checked function in plorn.lua;
-- test/in_step_test.lua fails until both are there.
raw.EXPORTS = {
  { 1, "compIntDec", "int", { "const void *", "const void *" } },
  { 2, "compIntInc", "int", { "const void *", "const void *" } },
  { 3, "compare4dec", "int", { "const void *", "const void *" } },
  { 4, "compare4inc", "int", { "const void *", "const void *" } },
  { 5, "getArrayOfInts", "int", { "int *", "int" } },
  { 6, "getChar", "char", { "const char *" } },
  { 7, "getExpressionV1", "int", { "char *", "int *", "int *", "int *", "int *" } },
  { 8, "getExpressionV2", "Expression", {} },
  { 9, "getFloat", "float", { "const char *" } },
  { 10, "getInt", "int", { "const char *" } },
  { 11, "getStringV1", "void", { "const char *", "char *" } },
  { 12, "getStringV2", "void", { "const char *", "char *", "int" } },
  { 13, "sortIntArrayDec", "void", { "int *", "int" } },
  { 14, "sortIntArrayInc", "void", { "int *", "int" } },
  { 15, "sortStringArrayDec", "void", { "char *", "int", "int" } },
  { 16, "sortStringArrayInc", "void", { "char *", "int", "int" } },
}

-- The C declarations made from raw.EXPORTS, with the record of
-- getExpressionV2, which LuaJIT returns by value as the C ABI does.
local lines = {
  "typedef struct Expression { char op; int num1; int den1; int num2; int den2; } Expression;",
}
for _, export in ipairs(raw.EXPORTS) do
  local parameters = #export[4] > 0 and table.concat(export[4], ", ") or "void"
  lines[#lines + 1] = string.format("%s %s(%s);", export[3], export[2], parameters)
end
raw.DECLARATIONS = table.concat(lines, "\n")
ffi.cdef(raw.DECLARATIONS)

function raw.candidates()
  local given = os.getenv("PLORN_LIBRARY")
  if given and given ~= "" then
    return { given }
  end
  if ffi.os == "Windows" then
    return { "libplorn.dll" }
  end
  return { "libplorn.so.1", "libplorn.so" }
end

-- Loads the library from path (or the candidates) in place of the one
-- loaded so far; returns its ffi namespace.
function raw.load(path)
  local errors = {}
  for _, name in ipairs(path and { path } or raw.candidates()) do
    local ok, library = pcall(ffi.load, name)
    if ok then
      rawset(raw, "C", library)
      return library
    end
    errors[#errors + 1] = name .. ": " .. tostring(library)
  end
  error("libplorn not found (set PLORN_LIBRARY to its path)\n  " .. table.concat(errors, "\n  "), 2)
end

return setmetatable(raw, {
  __index = function(_, key)
    if key == "C" then
      return raw.load()
    end
  end,
})
