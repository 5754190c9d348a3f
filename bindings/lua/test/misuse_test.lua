-- Misuse of the checked functions: every case must raise the error the
-- README names before the library is called. CI runs this against the
-- library of the asan preset as well, so a check that let a case through
-- would show as an overrun there, not only as a missing error.
--
-- Usage: PLORN_LIBRARY=path/to/libplorn.so luajit test/misuse_test.lua
--
-- Each case runs with a pipe holding input that the library would read if
-- it were called (a line longer than any buffer, a count larger than the
-- array), and must print nothing: no prompt means no call.

local harness = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "harness.lua")
local ffi = require("ffi")
local plorn = require("plorn")
local test, equal, truthy, converse = harness.test, harness.equal, harness.truthy, harness.converse

local LONG_LINE = string.rep("x", 5000) .. "\n"
local MANY_ITEMS = "64 " .. string.rep("7 ", 64) .. "\n"

-- {what, call, message, input}
local CASES = {
  -- Sizes and counts: negative, beyond a C int, not integers.
  { "size wrapping to 3000", function() plorn.get_string_v2("p> ", -2 ^ 32 + 3000) end, "outside the range of a C int", LONG_LINE },
  { "size 2^32 + 8", function() plorn.get_string_v2("p> ", 2 ^ 32 + 8) end, "outside the range of a C int", LONG_LINE },
  { "size 2^31", function() plorn.get_string_v2("p> ", 2 ^ 31) end, "outside the range of a C int", LONG_LINE },
  { "negative size", function() plorn.get_string_v2("p> ", -1) end, "must not be negative", LONG_LINE },
  { "fractional size", function() plorn.get_string_v2("p> ", 8.5) end, "no integer representation", LONG_LINE },
  { "NaN size", function() plorn.get_string_v2("p> ", 0 / 0) end, "no integer representation", LONG_LINE },
  { "infinite size", function() plorn.get_string_v2("p> ", math.huge) end, "no integer representation", LONG_LINE },
  { "string size", function() plorn.get_string_v2("p> ", "8") end, "integer expected, got string", LONG_LINE },
  { "nil size", function() plorn.get_string_v2("p> ") end, "integer expected, got nil", LONG_LINE },
  { "int64 size", function() plorn.get_string_v2("p> ", 8LL) end, "integer expected, got cdata", LONG_LINE },
  { "maximum wrapping to 64", function() plorn.get_array_of_ints(-2 ^ 32 + 64) end, "outside the range of a C int", MANY_ITEMS },
  { "maximum 2^32 + 2", function() plorn.get_array_of_ints(2 ^ 32 + 2) end, "outside the range of a C int", MANY_ITEMS },
  { "negative maximum", function() plorn.get_array_of_ints(-1) end, "must not be negative", MANY_ITEMS },
  { "table maximum", function() plorn.get_array_of_ints({ 5 }) end, "integer expected, got table", MANY_ITEMS },
  -- Prompts: a string or nil, without a NUL.
  { "number prompt", function() plorn.get_int(42) end, "string expected, got number", "5\n" },
  { "table prompt", function() plorn.get_float({ "x" }) end, "string expected, got table", "5\n" },
  { "boolean prompt", function() plorn.get_char(true) end, "string expected, got boolean", "y\n" },
  { "function prompt", function() plorn.get_string_v1(print) end, "string expected, got function", "w\n" },
  { "cdata prompt", function() plorn.get_string_v2(ffi.new("char[1]"), 8) end, "string expected, got cdata", "w\n" },
  { "NUL in a prompt", function() plorn.get_int("n\0? ") end, "string has a NUL inside", "5\n" },
  -- Comparators: C ints; strings without a NUL.
  { "2^32 against 1", function() plorn.comp_int_inc(2 ^ 32, 1) end, "#1 to 'comp_int_inc' (4294967296 is outside", "" },
  { "1 against INT_MIN - 1", function() plorn.comp_int_dec(1, -2 ^ 31 - 1) end, "#2 to 'comp_int_dec' (-2147483649 is outside", "" },
  { "a string", function() plorn.comp_int_inc("x", 1) end, "integer expected, got string", "" },
  { "nil", function() plorn.comp_int_dec(nil, 1) end, "integer expected, got nil", "" },
  { "nil string", function() plorn.compare4_inc(nil, "a") end, "#1 to 'compare4_inc' (string expected, got nil)", "" },
  { "a number string", function() plorn.compare4_dec("a", 2) end, "#2 to 'compare4_dec' (string expected, got number)", "" },
  { "NUL in a string", function() plorn.compare4_inc("a\0b", "a") end, "string has a NUL inside", "" },
  -- Int sorts: a sequence of C ints, or an int array and a count it holds.
  { "2^40 in a sequence", function() plorn.sort_int_array_inc({ 2 ^ 40, 5, -1 }) end, "item 1 is not a C int", "" },
  { "INT_MIN - 1 in a sequence", function() plorn.sort_int_array_dec({ 0, -2 ^ 31 - 1 }) end, "item 2 is not a C int", "" },
  { "a fraction in a sequence", function() plorn.sort_int_array_inc({ 1.5, 2 }) end, "item 1 is not a C int", "" },
  { "a string in a sequence", function() plorn.sort_int_array_inc({ 1, "2" }) end, "item 2 is not a C int", "" },
  { "nil for the sequence", function() plorn.sort_int_array_inc(nil) end, "table or int array expected, got nil", "" },
  { "a string for the sequence", function() plorn.sort_int_array_dec("abcdefgh") end, "table or int array expected, got string", "" },
  { "a count with a table", function() plorn.sort_int_array_inc({ 3, 1 }, 8) end, "no count with a table", "" },
  { "a count beyond the array", function() plorn.sort_int_array_inc(ffi.new("int[?]", 4), 64) end, "count 64 is more than the 4 ints", "" },
  { "a count beyond int[2]", function() plorn.sort_int_array_dec(ffi.new("int[2]"), 3) end, "count 3 is more than the 2 ints", "" },
  { "a negative count", function() plorn.sort_int_array_inc(ffi.new("int[?]", 4), -1) end, "must not be negative", "" },
  { "a count 2^32 + 1", function() plorn.sort_int_array_inc(ffi.new("int[?]", 4), 2 ^ 32 + 1) end, "outside the range of a C int", "" },
  { "an array of shorts", function() plorn.sort_int_array_inc(ffi.new("short[8]")) end, "table or int array expected, got cdata", "" },
  { "an array of int64", function() plorn.sort_int_array_inc(ffi.new("int64_t[2]")) end, "table or int array expected, got cdata", "" },
  { "a const int array", function() plorn.sort_int_array_inc(ffi.new("const int[2]", { 2, 1 })) end, "table or int array expected, got cdata", "" },
  { "an int pointer", function() plorn.sort_int_array_inc(ffi.cast("int *", ffi.new("int[2]")), 2) end, "table or int array expected, got cdata", "" },
  -- String sorts: rows that fit the width with their NUL, a width that is
  -- a C int of at least 1.
  { "a row too long", function() plorn.sort_string_array_inc({ "toolong" }, 4) end, "row 1 has 7 bytes, more than width 4", "" },
  { "a row as long as the width", function() plorn.sort_string_array_dec({ "a", "abcd" }, 4) end, "row 2 has 4 bytes", "" },
  { "a NUL in a row", function() plorn.sort_string_array_dec({ "a\0b" }, 4) end, "row 1 has a NUL inside", "" },
  { "a number row", function() plorn.sort_string_array_inc({ "a", 1 }, 4) end, "row 2 is not a string", "" },
  { "width 0", function() plorn.sort_string_array_inc({ "a" }, 0) end, "width must be at least 1", "" },
  { "negative width", function() plorn.sort_string_array_dec({ "a" }, -4) end, "width must be at least 1", "" },
  { "width wrapping to 4", function() plorn.sort_string_array_inc({ "abcdefgh" }, 2 ^ 32 + 4) end, "outside the range of a C int", "" },
  { "string width", function() plorn.sort_string_array_inc({ "a" }, "4") end, "integer expected, got string", "" },
  { "nil rows", function() plorn.sort_string_array_inc(nil, 4) end, "table expected, got nil", "" },
}

for _, case in ipairs(CASES) do
  local what, call, message, typed = case[1], case[2], case[3], case[4]
  test(what, function()
    local result, printed = converse(typed, function()
      return { pcall(call) }
    end)
    equal(result[1], false, "raised")
    truthy(tostring(result[2]):find(message, 1, true), "message '" .. message .. "' in: " .. tostring(result[2]))
    truthy(tostring(result[2]):find("misuse_test.lua:", 1, true), "the caller's line in: " .. tostring(result[2]))
    equal(printed, "", "printed")
  end)
end

test("a refused sequence is left as it was", function()
  local values = { 2 ^ 40, 5, -1 }
  truthy(not pcall(plorn.sort_int_array_inc, values))
  equal(values, { 2 ^ 40, 5, -1 })
  local rows = { "pear", "toolong" }
  truthy(not pcall(plorn.sort_string_array_inc, rows, 5))
  equal(rows, { "pear", "toolong" })
end)

test("the limits themselves are accepted", function()
  -- The checks stop at the C limits, not before: the same calls at the
  -- edge reach the library and do what the header says.
  equal(converse(LONG_LINE, function() return plorn.get_string_v2("p> ", 3000) end), string.rep("x", 2999))
  local sevens = {}
  for i = 1, 64 do
    sevens[i] = 7
  end
  equal(converse(MANY_ITEMS, function() return plorn.get_array_of_ints(64) end), sevens)
  equal(plorn.comp_int_inc(plorn.INT_MAX, plorn.INT_MIN), 1)
  local ints = ffi.new("int[?]", 4, { 4, 3, 2, 1 })
  plorn.sort_int_array_inc(ints, 4)
  equal({ ints[0], ints[3] }, { 1, 4 })
end)

harness.run()
