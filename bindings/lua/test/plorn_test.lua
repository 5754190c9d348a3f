-- The checked functions over the built module: what each gives back for
-- what is typed, over pipes.
--
-- Usage: PLORN_LIBRARY=path/to/libplorn.so luajit test/plorn_test.lua

local harness = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "harness.lua")
local ffi = require("ffi")
local plorn = require("plorn")
local test, equal, truthy, converse = harness.test, harness.equal, harness.truthy, harness.converse

local EXPRESSION_PROMPT = "Enter the expression (e.g. + 1/4 2/4) or q (for termination): "

local function fields(e)
  return { e.op, e.num1, e.den1, e.num2, e.den2 }
end

test("every export resolves through plorn.raw", function()
  for _, export in ipairs(plorn.raw.EXPORTS) do
    truthy(plorn.raw.C[export[2]], export[2])
  end
end)

test("the record arrives by value intact", function()
  local cases = {
    { "* -3/5 7/2\n", { "*", -3, 5, 7, 2 } },
    { "+ 2147483647/-2147483648 0/1\n", { "+", plorn.INT_MAX, plorn.INT_MIN, 0, 1 } },
    { "q\n", { "q", 0, 0, 0, 0 } },
    { "", { plorn.END_OF_INPUT, 0, 0, 0, 0 } },
  }
  for _, case in ipairs(cases) do
    local e, printed = converse(case[1], plorn.get_expression_v2)
    equal(fields(e), case[2], case[1])
    equal(printed, EXPRESSION_PROMPT)
  end
end)

test("the five variables and the status", function()
  local cases = {
    { "+ 1/4 2/4\n", 1, { "+", 1, 4, 2, 4 } },
    { "Q 1/2 3/4\n", 0, { "Q", 0, 0, 0, 0 } },
    { "", 0, { plorn.END_OF_INPUT, 0, 0, 0, 0 } },
  }
  for _, case in ipairs(cases) do
    local both = converse(case[1], function()
      return { plorn.get_expression_v1() }
    end)
    equal(both[1], case[2], "status for " .. case[1])
    equal(fields(both[2]), case[3], case[1])
  end
end)

test("numbers and prompts", function()
  equal({ converse("-42\n", function() return plorn.get_int("n? ") end) }, { -42, "n? " })
  equal({ converse("junk\n", plorn.get_int) }, { 0, "" })
  equal({ converse("2.5\n", function() return plorn.get_float("r: ") end) }, { 2.5, "r: " })
  equal({ converse("7\n", function() return plorn.get_int("\233? ") end) }, { 7, "\233? " })
end)

test("get_char gives one byte", function()
  equal({ converse("yes\n", function() return plorn.get_char("? ") end) }, { "y", "? " })
  equal(converse("\n", plorn.get_char), "\n")
  equal(converse("\233\n", plorn.get_char), "\233")
  equal(converse("", plorn.get_char), plorn.END_OF_INPUT)
end)

test("strings", function()
  equal({ converse("  hello world\n", function() return plorn.get_string_v1("w: ") end) }, { "hello", "w: " })
  equal(converse(string.rep("x", 300) .. "\n", plorn.get_string_v1), string.rep("x", 255))
  equal(converse("", plorn.get_string_v1), "")
  equal({ converse("Ada Lovelace\n", function() return plorn.get_string_v2("Name: ", 12) end) },
    { "Ada Lovelac", "Name: " })
  equal(converse("abc\n", function() return plorn.get_string_v2(nil, 1) end), "")
  equal(converse("abc\n", function() return plorn.get_string_v2(nil, 0) end), "")
  equal(converse("\195\169t\233\n", function() return plorn.get_string_v2(nil, 10) end), "\195\169t\233")
end)

test("get_array_of_ints", function()
  local values, printed = converse("3 10 -4 7\n", function() return plorn.get_array_of_ints(5) end)
  equal(values, { 10, -4, 7 })
  equal(printed, "Dose plithos stoixeiwn (max=5):Dose 1 item:Dose 2 item:Dose 3 item:")
  equal(converse("9 1 2 3\n", function() return plorn.get_array_of_ints(2) end), { 1, 2 })
  equal(converse("-3\n", function() return plorn.get_array_of_ints(5) end), {})
  equal(converse("4 1\n", function() return plorn.get_array_of_ints(0) end), {})
end)

test("int sequences sort in place", function()
  local values = { 3, -1, 2, plorn.INT_MIN, plorn.INT_MAX }
  equal(plorn.sort_int_array_dec(values), values, "returns the same table")
  equal(values, { plorn.INT_MAX, 3, 2, -1, plorn.INT_MIN })
  plorn.sort_int_array_inc(values)
  equal(values, { plorn.INT_MIN, -1, 2, 3, plorn.INT_MAX })
  equal(plorn.sort_int_array_inc({}), {})
end)

test("int arrays sort in place without a copy", function()
  local ints = ffi.new("int[?]", 5, { 3, -1, 2, plorn.INT_MIN, plorn.INT_MAX })
  plorn.sort_int_array_inc(ints)
  equal({ ints[0], ints[1], ints[2], ints[3], ints[4] }, { plorn.INT_MIN, -1, 2, 3, plorn.INT_MAX })
  local some = ffi.new("int[4]", { 9, 5, 7, 1 })
  plorn.sort_int_array_dec(some, 3)
  equal({ some[0], some[1], some[2], some[3] }, { 9, 7, 5, 1 }, "the first 3 of 4")
  plorn.sort_int_array_inc(ffi.new("int[?]", 0))
end)

test("string sequences sort in place", function()
  local rows = { "pear", "\195\169clair", "fig", "Banana" }
  local _, printed = converse("", function() plorn.sort_string_array_inc(rows, 8) end)
  equal(rows, { "Banana", "fig", "pear", "\195\169clair" })
  equal(printed, "incremental_sort completed\n")
  _, printed = converse("", function() plorn.sort_string_array_dec(rows, 8) end)
  equal(rows, { "\195\169clair", "pear", "fig", "Banana" })
  equal(printed, "decremental_sort completed \n")
  -- A row of exactly width - 1 bytes fits with its NUL.
  rows = { "1234567", "123" }
  converse("", function() plorn.sort_string_array_inc(rows, 8) end)
  equal(rows, { "123", "1234567" })
end)

test("comparators", function()
  equal({ plorn.comp_int_inc(1, 2), plorn.comp_int_inc(2, 2), plorn.comp_int_inc(plorn.INT_MAX, plorn.INT_MIN) },
    { -1, 0, 1 })
  equal(plorn.comp_int_dec(plorn.INT_MIN, plorn.INT_MAX), 1)
  truthy(plorn.compare4_inc("apple", "apricot") < 0, "apple before apricot")
  truthy(plorn.compare4_inc("Zebra", "apple") < 0, "Zebra before apple")
  truthy(plorn.compare4_inc("\233", "z") > 0, "unsigned bytes")
  equal(plorn.compare4_inc("fig", "fig"), 0)
  truthy(plorn.compare4_dec("apple", "apricot") > 0, "descending")
end)

test("finding the library", function()
  local folder = os.getenv("PLORN_LIBRARY"):match("^(.*)/[^/]*$")
  local out = harness.shell("PLORN_LIBRARY= LD_LIBRARY_PATH=" .. harness.quoted(folder) .. " "
    .. harness.luajit('io.write(require("plorn").get_int(), "\\n")'), "41\n")
  equal(out, "41\n", "by its standard name on the linker path")
  out = harness.shell("PLORN_LIBRARY=/nonexistent/libplorn.so " .. harness.luajit('require("plorn").get_int()'))
  truthy(out:find("set PLORN_LIBRARY", 1, true), "a missing library names the variable: " .. out)
end)

test("io.write and the library share C's stdout", function()
  -- On a pipe the lines stay in order with no flush between them.
  local code = 'local p = require("plorn"); io.write("a "); p.get_int("n? "); io.write("done\\n")'
  equal(harness.shell(harness.luajit(code), "1\n"), "a n? done\n")
end)

test("io.read and the library share C's stdin", function()
  -- What io.read leaves buffered, the library reads next, and back.
  local code = 'local p = require("plorn"); local a = io.read("*l"); local n = p.get_int(); '
    .. 'local rest = io.read("*l"); io.write(a, "|", n, "|", rest, "\\n")'
  equal(harness.shell(harness.luajit(code), "first line\n42 and more\n"), "first line|42| and more\n")
end)

test("closed standard input is end of input", function()
  local code = 'local p = require("plorn"); io.write(p.get_int(), " ", p.get_char() == p.END_OF_INPUT and "eof" or "?", "\\n")'
  local pipe = assert(io.popen(harness.luajit(code) .. " 0<&-"))
  equal(pipe:read("*a"), "0 eof\n")
  pipe:close()
end)

harness.run()
