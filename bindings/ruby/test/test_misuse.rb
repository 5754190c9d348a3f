# frozen_string_literal: true

# Misuse of the checked layer: every case must raise the error the README
# names before the library is called. CI runs this against the library of
# the asan preset as well, so a check that let a case through would show
# as an overrun there, not only as a missing exception.
#
# Usage: PLORN_LIBRARY=path/to/libplorn.so ruby test/test_misuse.rb
#
# Each case runs with a pipe holding input that the library would read if
# it were called (a line longer than any buffer, a count larger than the
# array), and must print nothing: no prompt means no call.

require_relative "helper"

class TestMisuse < Minitest::Test
  include Conversation

  LONG_LINE = "#{'x' * 5000}\n"
  MANY_ITEMS = "64 #{'7 ' * 64}\n"

  # [what, call, error, input]
  CASES = [
    # Sizes and counts: negative, beyond a C int, not Integers.
    ["size wrapping to 3000", -> { Plorn.get_string_v2("p> ", -2**32 + 3000) }, RangeError, LONG_LINE],
    ["size 2**32 + 8", -> { Plorn.get_string_v2("p> ", 2**32 + 8) }, RangeError, LONG_LINE],
    ["size 2**31", -> { Plorn.get_string_v2("p> ", 2**31) }, RangeError, LONG_LINE],
    ["negative size", -> { Plorn.get_string_v2("p> ", -1) }, ArgumentError, LONG_LINE],
    ["Float size", -> { Plorn.get_string_v2("p> ", 8.0) }, TypeError, LONG_LINE],
    ["String size", -> { Plorn.get_string_v2("p> ", "8") }, TypeError, LONG_LINE],
    ["nil size", -> { Plorn.get_string_v2("p> ", nil) }, TypeError, LONG_LINE],
    ["maximum wrapping to 64", -> { Plorn.get_array_of_ints(-2**32 + 64) }, RangeError, MANY_ITEMS],
    ["maximum 2**32 + 2", -> { Plorn.get_array_of_ints(2**32 + 2) }, RangeError, MANY_ITEMS],
    ["negative maximum", -> { Plorn.get_array_of_ints(-1) }, ArgumentError, MANY_ITEMS],
    ["String maximum", -> { Plorn.get_array_of_ints("5") }, TypeError, MANY_ITEMS],
    ["nil maximum", -> { Plorn.get_array_of_ints(nil) }, TypeError, MANY_ITEMS],
    # Prompts: a String or nil, without a NUL.
    ["Integer prompt", -> { Plorn.get_int(42) }, TypeError, "5\n"],
    ["Array prompt", -> { Plorn.get_float(["x"]) }, TypeError, "5\n"],
    ["Symbol prompt", -> { Plorn.get_char(:x) }, TypeError, "y\n"],
    ["Object prompt", -> { Plorn.get_string_v1(Object.new) }, TypeError, "w\n"],
    ["Integer prompt of a line", -> { Plorn.get_string_v2(7, 8) }, TypeError, "w\n"],
    ["NUL in a prompt", -> { Plorn.get_int("n\0? ") }, ArgumentError, "5\n"],
    ["NUL in a binary prompt", -> { Plorn.get_string_v2("a\0b".b, 8) }, ArgumentError, "w\n"],
    # Comparator arguments: C ints; strings without a NUL.
    ["2**32 against 1", -> { Plorn.comp_int_inc(2**32, 1) }, RangeError, ""],
    ["1 against INT_MIN - 1", -> { Plorn.comp_int_dec(1, -2**31 - 1) }, RangeError, ""],
    ["a String", -> { Plorn.comp_int_inc("x", 1) }, TypeError, ""],
    ["nil", -> { Plorn.comp_int_dec(nil, 1) }, TypeError, ""],
    ["a Float", -> { Plorn.comp_int_inc(1.0, 2) }, TypeError, ""],
    ["nil string", -> { Plorn.compare4_inc(nil, "a") }, TypeError, ""],
    ["Integer strings", -> { Plorn.compare4_dec(1, 2) }, TypeError, ""],
    ["NUL in a string", -> { Plorn.compare4_inc("a\0b", "a") }, ArgumentError, ""],
    # Int sorts: an Array of C ints.
    ["2**40 in an Array", -> { Plorn.sort_int_array_inc([2**40, 5, -1]) }, RangeError, ""],
    ["INT_MIN - 1 in an Array", -> { Plorn.sort_int_array_dec([0, -2**31 - 1]) }, RangeError, ""],
    ["a Float in an Array", -> { Plorn.sort_int_array_inc([1.5, 2]) }, TypeError, ""],
    ["nil in an Array", -> { Plorn.sort_int_array_inc([nil, 1]) }, TypeError, ""],
    ["nil for the Array", -> { Plorn.sort_int_array_inc(nil) }, TypeError, ""],
    ["a String for the Array", -> { Plorn.sort_int_array_dec("abcdefgh") }, TypeError, ""],
    ["a Range for the Array", -> { Plorn.sort_int_array_inc(1..3) }, TypeError, ""],
    # String sorts: rows that fit the width with their NUL, a width that
    # is a C int of at least 1.
    ["a row too long", -> { Plorn.sort_string_array_inc(["toolong"], 4) }, ArgumentError, ""],
    ["a row as long as the width", -> { Plorn.sort_string_array_dec(%w[abcd a], 4) }, ArgumentError, ""],
    ["a multibyte row too long", -> { Plorn.sort_string_array_inc(["ééé"], 6) }, ArgumentError, ""],
    ["a NUL in a row", -> { Plorn.sort_string_array_dec(["a\0b"], 4) }, ArgumentError, ""],
    ["nil row", -> { Plorn.sort_string_array_inc([nil], 4) }, TypeError, ""],
    ["Integer row", -> { Plorn.sort_string_array_inc([1], 4) }, TypeError, ""],
    ["width 0", -> { Plorn.sort_string_array_inc(["a"], 0) }, ArgumentError, ""],
    ["negative width", -> { Plorn.sort_string_array_dec(["a"], -4) }, ArgumentError, ""],
    ["width wrapping to 4", -> { Plorn.sort_string_array_inc(["abcdefgh"], 2**32 + 4) }, RangeError, ""],
    ["String width", -> { Plorn.sort_string_array_inc(["a"], "4") }, TypeError, ""],
    ["nil rows", -> { Plorn.sort_string_array_inc(nil, 4) }, TypeError, ""],
    ["a table beyond a C int", -> { Plorn.sort_string_array_inc(%w[a b], 2**30 + 1) }, RangeError, ""],
  ].freeze

  def test_each_case_raises_before_the_library_is_called
    CASES.each do |what, call, error, typed|
      message, printed = converse(typed) { assert_raises(error, what, &call).message }
      assert_equal "", printed, what
      refute_empty message, what
    end
  end

  def test_a_refused_array_is_left_as_it_was
    values = [2**40, 5, -1]
    assert_raises(RangeError) { Plorn.sort_int_array_inc(values) }
    assert_equal [2**40, 5, -1], values
    rows = %w[pear toolong]
    assert_raises(ArgumentError) { Plorn.sort_string_array_inc(rows, 5) }
    assert_equal %w[pear toolong], rows
  end

  def test_the_limits_themselves_are_accepted
    # The checks stop at the C limits, not before: the same calls at the
    # edge reach the library and do what the header says.
    assert_equal "x" * 2999, converse(LONG_LINE) { Plorn.get_string_v2("p> ", 3000) }.first
    assert_equal [7] * 64, converse(MANY_ITEMS) { Plorn.get_array_of_ints(64) }.first
    assert_equal 1, Plorn.comp_int_inc(Plorn::INT_MAX, Plorn::INT_MIN)
    values = [Plorn::INT_MAX, 5, Plorn::INT_MIN]
    Plorn.sort_int_array_inc(values)
    assert_equal [Plorn::INT_MIN, 5, Plorn::INT_MAX], values
  end
end
