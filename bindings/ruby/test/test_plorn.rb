# frozen_string_literal: true

# The checked layer over the built module: what each method gives back for
# what is typed, over pipes.
#
# Usage: PLORN_LIBRARY=path/to/libplorn.so ruby test/test_plorn.rb

require_relative "helper"

class TestPlorn < Minitest::Test
  include Conversation

  def test_every_export_resolves_through_raw
    Plorn::Raw::EXPORTS.each do |_, name, _, _|
      refute_nil Plorn::Raw.function(name), name
    end
    assert_raises(NoMethodError) { Plorn::Raw.function("getNothing") }
  end

  def test_the_record_arrives_by_value_intact
    cases = {
      "* -3/5 7/2\n" => ["*", -3, 5, 7, 2],
      "+ 2147483647/-2147483648 0/1\n" => ["+", 2**31 - 1, -2**31, 0, 1],
      "q\n" => ["q", 0, 0, 0, 0],
      "" => [Plorn::END_OF_INPUT, 0, 0, 0, 0],
    }
    cases.each do |typed, fields|
      record, printed = converse(typed) { Plorn.get_expression_v2 }
      assert_equal fields, record.to_a, typed
      assert_equal "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ", printed
    end
  end

  def test_the_five_variables_and_the_status
    assert_equal [1, ["+", 1, 4, 2, 4]], flatten(converse("+ 1/4 2/4\n") { Plorn.get_expression_v1 }.first)
    assert_equal [0, ["Q", 0, 0, 0, 0]], flatten(converse("Q 1/2 3/4\n") { Plorn.get_expression_v1 }.first)
    assert_equal [0, [Plorn::END_OF_INPUT, 0, 0, 0, 0]], flatten(converse("") { Plorn.get_expression_v1 }.first)
  end

  def test_numbers_and_prompts
    assert_equal [-42, "n? "], converse("-42\n") { Plorn.get_int("n? ") }
    assert_equal [0, ""], converse("junk\n") { Plorn.get_int }
    assert_equal [2.5, "r: "], converse("2.5\n") { Plorn.get_float("r: ") }
    assert_in_delta 0.1, converse("0.1\n") { Plorn.get_float }.first, 1e-7
    assert_equal [7, "\xC3\xA9? ".b], converse("7\n") { Plorn.get_int("é? ") }
    assert_equal [7, "\xE9? ".b], converse("7\n") { Plorn.get_int("\xE9? ".b) }
    # Another encoding is encoded to UTF-8 first.
    assert_equal [7, "\xC3\xA9? ".b], converse("7\n") { Plorn.get_int("é? ".encode("ISO-8859-1")) }
  end

  def test_get_char_gives_one_byte
    assert_equal ["y", "? "], converse("yes\n") { Plorn.get_char("? ") }
    assert_equal "\n", converse("\n") { Plorn.get_char }.first
    assert_equal "\xE9".b, converse("\xE9\n") { Plorn.get_char }.first
    eof, = converse("") { Plorn.get_char }
    assert_equal Plorn::END_OF_INPUT, eof
    assert_equal Encoding::BINARY, eof.encoding
  end

  def test_strings
    assert_equal ["hello", "w: "], converse("  hello world\n") { Plorn.get_string_v1("w: ") }
    assert_equal "x" * 255, converse("#{'x' * 300}\n") { Plorn.get_string_v1 }.first
    assert_equal "", converse("") { Plorn.get_string_v1 }.first
    assert_equal ["Ada Lovelac", "Name: "], converse("Ada Lovelace\n") { Plorn.get_string_v2("Name: ", 12) }
    assert_equal "", converse("abc\n") { Plorn.get_string_v2(nil, 1) }.first
    assert_equal "", converse("abc\n") { Plorn.get_string_v2(nil, 0) }.first
    line, = converse("\xC3\xA9t\xE9\n") { Plorn.get_string_v2(nil, 10) }
    assert_equal Encoding::UTF_8, line.encoding
    assert_equal "\xC3\xA9t\xE9".b, line.b
  end

  def test_get_array_of_ints
    assert_equal [[10, -4, 7], "Dose plithos stoixeiwn (max=5):Dose 1 item:Dose 2 item:Dose 3 item:"],
                 converse("3 10 -4 7\n") { Plorn.get_array_of_ints(5) }
    assert_equal [1, 2], converse("9 1 2 3\n") { Plorn.get_array_of_ints(2) }.first
    assert_equal [], converse("-3\n") { Plorn.get_array_of_ints(5) }.first
    assert_equal [], converse("4 1\n") { Plorn.get_array_of_ints(0) }.first
  end

  def test_int_arrays_sort_in_place
    values = [3, -1, 2, Plorn::INT_MIN, Plorn::INT_MAX]
    assert_same values, Plorn.sort_int_array_dec(values)
    assert_equal [Plorn::INT_MAX, 3, 2, -1, Plorn::INT_MIN], values
    Plorn.sort_int_array_inc(values)
    assert_equal [Plorn::INT_MIN, -1, 2, 3, Plorn::INT_MAX], values
    assert_equal [], Plorn.sort_int_array_inc([])
  end

  def test_string_arrays_sort_in_place
    rows = ["pear", "éclair", "fig", "Banana"]
    _, printed = converse("") { Plorn.sort_string_array_inc(rows, 8) }
    assert_equal ["Banana", "fig", "pear", "éclair"], rows
    assert_equal "incremental_sort completed\n", printed
    _, printed = converse("") { Plorn.sort_string_array_dec(rows, 8) }
    assert_equal ["éclair", "pear", "fig", "Banana"], rows
    assert_equal "decremental_sort completed \n", printed
    binary = ["b".b, "a".b]
    converse("") { Plorn.sort_string_array_inc(binary, 2) }
    assert_equal [Encoding::BINARY] * 2, binary.map(&:encoding)
    # A row of exactly width - 1 bytes fits with its NUL.
    rows = %w[1234567 123]
    converse("") { Plorn.sort_string_array_inc(rows, 8) }
    assert_equal %w[123 1234567], rows
  end

  def test_comparators
    assert_equal [-1, 0, 1], [Plorn.comp_int_inc(1, 2), Plorn.comp_int_inc(2, 2),
                              Plorn.comp_int_inc(Plorn::INT_MAX, Plorn::INT_MIN)]
    assert_equal 1, Plorn.comp_int_dec(Plorn::INT_MIN, Plorn::INT_MAX)
    assert_operator Plorn.compare4_inc("apple", "apricot"), :<, 0
    assert_operator Plorn.compare4_inc("Zebra", "apple"), :<, 0
    assert_operator Plorn.compare4_inc("é", "z"), :>, 0 # unsigned bytes
    assert_equal 0, Plorn.compare4_inc("fig", "fig".b)
    assert_operator Plorn.compare4_dec("apple", "apricot"), :>, 0
  end

  def test_found_by_its_standard_name_on_the_linker_path
    folder = File.dirname(File.expand_path(ENV.fetch("PLORN_LIBRARY")))
    out, err, status = run_ruby("require 'plorn'; p Plorn.get_int", typed: "41\n",
                                env: { "PLORN_LIBRARY" => "", "LD_LIBRARY_PATH" => folder })
    assert_equal [true, "41\n"], [status.success?, out], err
  end

  def test_a_missing_library_names_the_variable
    _, err, status = run_ruby("require 'plorn'; Plorn.get_int",
                              env: { "PLORN_LIBRARY" => "/nonexistent/libplorn.so" })
    refute status.success?
    assert_includes err, "set PLORN_LIBRARY"
  end

  def test_closed_standard_input_is_end_of_input
    code = "require 'plorn'; n = Plorn.get_int; c = Plorn.get_char; Plorn.flush_c_stdout; p [n, c]"
    out, err, = Open3.capture3({}, "sh", "-c", 'exec "$0" -I "$1" -e "$2" 0<&-',
                               RbConfig.ruby, File.join(HERE, "lib"), code)
    assert_equal "[0, \"\\xFF\"]\n", out, err
  end

  def test_output_order_needs_the_flush
    # On a pipe, a line from Ruby comes before the prompts still waiting in
    # C's buffer unless that buffer is flushed first.
    code = "require 'plorn'; Plorn.get_int('n? '); %s; $stdout.write(%%(done\\n)); $stdout.flush"
    assert_equal "n? done\n", run_ruby(format(code, "Plorn.flush_c_stdout"), typed: "1\n").first
    assert_equal "done\nn? ", run_ruby(format(code, "nil"), typed: "1\n").first
  end

  private

  def flatten(pair)
    status, record = pair
    [status, record.to_a]
  end
end
