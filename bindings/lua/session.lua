-- The session host in Lua: calls every function of libplorn in the order
-- every binding's session host shares, and prints what each gave back
-- (bindings/session.expected is the transcript).
--
-- io.write and the library share C's stdout here, so nothing needs
-- flushing between them; the host flushes after each of its lines all the
-- same, as a host must whose output a person reads as it comes.

local plorn = require("plorn")

local function say(line)
  io.write(line, "\n")
  io.flush()
end

local function sign(comparison)
  return comparison < 0 and "<" or comparison > 0 and ">" or "="
end

local function fraction_text(e)
  return string.format("%s %d/%d %d/%d", e.op, e.num1, e.den1, e.num2, e.den2)
end

local function spaced(items)
  local text = ""
  for _, item in ipairs(items) do
    text = text .. " " .. tostring(item)
  end
  return text
end

local values = plorn.get_array_of_ints(5)
plorn.sort_int_array_inc(values)
plorn.sort_int_array_dec(values)
say("sorted:" .. spaced(values))

say("expression: " .. fraction_text(plorn.get_expression_v2()))

local status, e = plorn.get_expression_v1()
say("expression1: " .. status .. " " .. fraction_text(e))

say("name: [" .. plorn.get_string_v2("Name: ", 12) .. "]")
say("word: [" .. plorn.get_string_v1("Word: ") .. "]")
say(string.format("ratio: %.2f", plorn.get_float("Ratio: ")))
say("number: " .. plorn.get_int("Number: "))
say("char: " .. plorn.get_char("Continue? "))

local rows = { "pear", "apple", "fig", "banana" }
plorn.sort_string_array_inc(rows, 8)
say("rows:" .. spaced(rows))
plorn.sort_string_array_dec(rows, 8)
say("rows:" .. spaced(rows))

local results = {
  sign(plorn.comp_int_inc(1, 2)),
  sign(plorn.comp_int_dec(1, 2)),
  sign(plorn.compare4_inc("apple", "apricot")),
  sign(plorn.compare4_dec("apple", "apricot")),
}
say("compare:" .. spaced(results))

status = plorn.get_expression_v1()
say("quit: " .. status)
