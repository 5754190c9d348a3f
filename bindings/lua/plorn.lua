-- libplorn for Lua, over LuaJIT's ffi: console input and sorting helpers.
--
-- Each function does what include/plorn.h says for its C counterpart: what
-- it prints, what it reads, what it discards and what it leaves pending.
-- Every argument is checked before the library is called, and misuse
-- raises an error in the form of Lua's own ("bad argument #2 to
-- 'get_string_v2' (...)"), at the caller's line. plorn.raw has the C
-- functions themselves, unchecked.
--
-- io.write and the library both print through C's stdout here, so their
-- lines keep their order; see the README for when they do not.

local ffi = require("ffi")
local raw = require("plorn.raw")

local plorn = {
  VERSION = "1.1.0",
  raw = raw,
  -- The size of getStringV1's buffer (PLORN_WORD_CAPACITY).
  WORD_CAPACITY = raw.WORD_CAPACITY,
  -- The range of a C int, which every size, count, width and item must fit.
  INT_MIN = -2 ^ 31,
  INT_MAX = 2 ^ 31 - 1,
  -- What get_char returns, and an expression's op holds, at end of input:
  -- C's EOF narrowed to a char, the byte 0xFF.
  END_OF_INPUT = "\255",
}

-- These may be declared already, by the host or by another module.
pcall(ffi.cdef, "int fflush(void *stream);")
pcall(ffi.cdef, "void *calloc(size_t count, size_t size);")
pcall(ffi.cdef, "void free(void *memory);")

-- Flushes the C runtime's output streams (fflush(NULL)), where the
-- library's prompts wait.
function plorn.flush_c_stdout()
  ffi.C.fflush(nil)
end

-- ---- Checking arguments ---------------------------------------------------

local here = debug.getinfo(1, "S").source

-- Raises the error at the line that called into this module.
local function bad(position, name, message)
  local level = 2
  while debug.getinfo(level, "S") and debug.getinfo(level, "S").source == here do
    level = level + 1
  end
  error(string.format("bad argument #%d to '%s' (%s)", position, name, message), level)
end

local function c_int(value, position, name)
  if type(value) ~= "number" then
    bad(position, name, "integer expected, got " .. type(value))
  end
  if value ~= value or value % 1 ~= 0 then
    bad(position, name, "number has no integer representation")
  end
  if value < plorn.INT_MIN or value > plorn.INT_MAX then
    bad(position, name, string.format("%.0f is outside the range of a C int", value))
  end
  return value
end

local function c_size(value, position, name)
  c_int(value, position, name)
  if value < 0 then
    bad(position, name, string.format("size must not be negative, got %d", value))
  end
  return value
end

local function c_string(value, position, name)
  if type(value) ~= "string" then
    bad(position, name, "string expected, got " .. type(value))
  end
  if value:find("\0", 1, true) then
    bad(position, name, "string has a NUL inside")
  end
  return value
end

local function c_prompt(prompt, name)
  if prompt == nil then
    return nil
  end
  return c_string(prompt, 1, name)
end

-- A zeroed buffer of count items of kind from C's calloc, freed by the
-- garbage collector. The buffers handed to the library come from C's heap
-- rather than from LuaJIT's own allocator so that a sanitizer sees their
-- bounds.
local function heap(kind, count)
  local memory = ffi.C.calloc(count, ffi.sizeof(kind))
  if memory == nil then
    error(string.format("no memory for %d items of %s", count, kind), 2)
  end
  return ffi.gc(ffi.cast(kind .. " *", memory), ffi.C.free)
end

local function byte_of(char)
  return string.char(bit.band(char, 0xFF))
end

-- ---- Reading --------------------------------------------------------------

-- Prints prompt and reads an int; 0 when nothing converts.
function plorn.get_int(prompt)
  return raw.C.getInt(c_prompt(prompt, "get_int"))
end

-- Prints prompt and reads a single-precision number; 0 when nothing
-- converts. The result is the C float's value (0.1 reads as
-- 0.10000000149012).
function plorn.get_float(prompt)
  return raw.C.getFloat(c_prompt(prompt, "get_float"))
end

-- Prints prompt and reads one byte (on an empty line "\n"), dropping the
-- rest of the line; END_OF_INPUT at end of input.
function plorn.get_char(prompt)
  return byte_of(raw.C.getChar(c_prompt(prompt, "get_char")))
end

-- Prints prompt and reads one word (at most 255 bytes), dropping the rest
-- of the line; "" at end of input before any word.
function plorn.get_string_v1(prompt)
  prompt = c_prompt(prompt, "get_string_v1")
  local buffer = heap("char", raw.WORD_CAPACITY)
  raw.C.getStringV1(prompt, buffer)
  return ffi.string(buffer)
end

-- Prints prompt and reads the line, blanks included, keeping at most
-- size - 1 bytes of it (size is the C buffer's size, NUL included, from 0
-- to INT_MAX); the rest of the line is dropped.
function plorn.get_string_v2(prompt, size)
  prompt = c_prompt(prompt, "get_string_v2")
  c_size(size, 2, "get_string_v2")
  local buffer = heap("char", math.max(size, 1))
  raw.C.getStringV2(prompt, buffer, size)
  return ffi.string(buffer)
end

-- getArrayOfInts over a C array of maximum ints (0 to INT_MAX): asks for a
-- count (capped at maximum), then that many ints; returns them as a
-- sequence (empty when the count is zero or less).
function plorn.get_array_of_ints(maximum)
  c_size(maximum, 1, "get_array_of_ints")
  local values = heap("int", math.max(maximum, 1))
  local count = raw.C.getArrayOfInts(values, maximum)
  local items = {}
  for i = 1, count do
    items[i] = values[i - 1]
  end
  return items
end

local function expression(op, num1, den1, num2, den2)
  return { op = byte_of(op), num1 = num1, den1 = den1, num2 = num2, den2 = den2 }
end

-- getExpressionV1 over five variables that start at 0: returns its status
-- (1 for an expression read, 0 for q, Q or end of input) and the variables
-- as an expression table.
function plorn.get_expression_v1()
  local op = ffi.new("char[1]")
  local numbers = ffi.new("int[4]")
  local status = raw.C.getExpressionV1(op, numbers, numbers + 1, numbers + 2, numbers + 3)
  return status, expression(op[0], numbers[0], numbers[1], numbers[2], numbers[3])
end

-- Reads an expression such as "+ 1/4 2/4" and returns it as a table with
-- op (a one-byte string), num1, den1, num2 and den2 (the fields not read
-- are 0).
function plorn.get_expression_v2()
  local e = raw.C.getExpressionV2()
  return expression(e.op, e.num1, e.den1, e.num2, e.den2)
end

-- ---- Comparing ------------------------------------------------------------

local pair = ffi.new("int[2]")

-- -1, 0 or 1 as a is less than, equal to or greater than b (C ints).
function plorn.comp_int_inc(a, b)
  pair[0], pair[1] = c_int(a, 1, "comp_int_inc"), c_int(b, 2, "comp_int_inc")
  return raw.C.compIntInc(pair, pair + 1)
end

-- The negation of comp_int_inc.
function plorn.comp_int_dec(a, b)
  pair[0], pair[1] = c_int(a, 1, "comp_int_dec"), c_int(b, 2, "comp_int_dec")
  return raw.C.compIntDec(pair, pair + 1)
end

-- strcmp of the two strings' bytes: below, at or above 0.
function plorn.compare4_inc(a, b)
  return raw.C.compare4inc(c_string(a, 1, "compare4_inc"), c_string(b, 2, "compare4_inc"))
end

-- The negation of compare4_inc.
function plorn.compare4_dec(a, b)
  return raw.C.compare4dec(c_string(a, 1, "compare4_dec"), c_string(b, 2, "compare4_dec"))
end

-- ---- Sorting --------------------------------------------------------------

-- The number of C ints in an array of them (int[?], int[N], int32_t[N]),
-- or nil for anything else, const arrays included.
local function ints_in(values)
  if type(values) ~= "cdata" or not tostring(ffi.typeof(values)):match("^ctype<int %[[%d?]*%]>$") then
    return nil
  end
  return ffi.sizeof(values) / ffi.sizeof("int")
end

local function sort_ints(function_name, sort, values, count)
  local capacity = ints_in(values)
  if capacity then
    -- A C array sorts in place, without a copy: count items of it, all of
    -- them by default.
    if count == nil then
      count = capacity
    end
    c_size(count, 2, function_name)
    if count > capacity then
      bad(2, function_name, string.format("count %d is more than the %d ints of the array", count, capacity))
    end
    sort(values, count)
    return values
  end
  if type(values) ~= "table" then
    bad(1, function_name, "table or int array expected, got " .. type(values))
  end
  if count ~= nil then
    bad(2, function_name, "no count with a table: all of its items are sorted")
  end
  local n = #values
  c_size(n, 1, function_name)
  local copy = heap("int", math.max(n, 1))
  for i = 1, n do
    local item = values[i]
    if type(item) ~= "number" or item % 1 ~= 0 or item < plorn.INT_MIN or item > plorn.INT_MAX then
      bad(1, function_name, string.format("item %d is not a C int (%s)", i, tostring(item)))
    end
    copy[i - 1] = item
  end
  sort(copy, n)
  for i = 1, n do
    values[i] = copy[i - 1]
  end
  return values
end

-- Sorts a sequence of C ints in place, ascending, and returns it; or an
-- int array (ffi.new("int[?]", n)) in place without a copy, its first
-- count items (all of them when count is nil).
function plorn.sort_int_array_inc(values, count)
  return sort_ints("sort_int_array_inc", raw.C.sortIntArrayInc, values, count)
end

-- As sort_int_array_inc, descending.
function plorn.sort_int_array_dec(values, count)
  return sort_ints("sort_int_array_dec", raw.C.sortIntArrayDec, values, count)
end

local function sort_strings(function_name, sort, rows, width)
  if type(rows) ~= "table" then
    bad(1, function_name, "table expected, got " .. type(rows))
  end
  c_int(width, 2, function_name)
  if width < 1 then
    bad(2, function_name, string.format("width must be at least 1, got %d", width))
  end
  local n = #rows
  for i = 1, n do
    local row = rows[i]
    if type(row) ~= "string" then
      bad(1, function_name, string.format("row %d is not a string (%s)", i, type(row)))
    end
    if row:find("\0", 1, true) then
      bad(1, function_name, string.format("row %d has a NUL inside", i))
    end
    if #row >= width then
      bad(1, function_name, string.format("row %d has %d bytes, more than width %d holds with its NUL", i, #row, width))
    end
  end
  if n * width > plorn.INT_MAX then
    bad(1, function_name, "the table would be larger than a C int can count")
  end
  local table_ = heap("char", math.max(n * width, 1))
  for i = 1, n do
    ffi.copy(table_ + (i - 1) * width, rows[i])
  end
  sort(table_, n, width)
  for i = 1, n do
    rows[i] = ffi.string(table_ + (i - 1) * width)
  end
  return rows
end

-- Sorts a sequence of strings in place, ascending by their bytes, as a C
-- table of rows of width bytes (each row at most width - 1 bytes, and no
-- NUL), prints "incremental_sort completed", and returns it.
function plorn.sort_string_array_inc(rows, width)
  return sort_strings("sort_string_array_inc", raw.C.sortStringArrayInc, rows, width)
end

-- As sort_string_array_inc, descending; prints
-- "decremental_sort completed ".
function plorn.sort_string_array_dec(rows, width)
  return sort_strings("sort_string_array_dec", raw.C.sortStringArrayDec, rows, width)
end

return plorn
