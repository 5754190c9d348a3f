# frozen_string_literal: true

require "fiddle"
require_relative "plorn/version"
require_relative "plorn/raw"

# libplorn for Ruby, over Fiddle: console input and sorting helpers.
#
# Each method does what include/plorn.h says for its C counterpart: what it
# prints, what it reads, what it discards and what it leaves pending. Every
# argument is checked before the library is called: a value of the wrong
# class raises TypeError, an Integer outside the range of a C int
# RangeError, a negative size, a width below 1, a row too long for its width
# or a NUL inside a string ArgumentError. Plorn::Raw has the C functions
# themselves, unchecked.
#
# The library prints through C's stdout, Ruby through $stdout: two buffers.
# Call Plorn.flush_c_stdout before printing from Ruby, and $stdout.flush
# before a reading method, to keep prompts and lines in order.
module Plorn
  # The size of getStringV1's buffer (PLORN_WORD_CAPACITY): a word is kept
  # as at most 255 bytes and a NUL.
  WORD_CAPACITY = 256
  # The range of a C int, which every size, count, width and item must fit.
  INT_MIN = -2**31
  INT_MAX = 2**31 - 1
  # What get_char returns, and Expression#op holds, at end of input: C's EOF
  # narrowed to a char, the byte 0xFF.
  END_OF_INPUT = "\xFF".b.freeze
  # Strings given are passed on as their bytes in this encoding (binary
  # strings as they are); strings read come back tagged with it.
  ENCODING = Encoding::UTF_8

  # An operator byte and two fractions, num1/den1 and num2/den2. op is a
  # one-byte binary String: the operator, "q" or "Q" to stop, or
  # END_OF_INPUT.
  Expression = Struct.new(:op, :num1, :den1, :num2, :den2)

  @fflush = nil

  module_function

  # Flushes the C runtime's output streams, where the library's prompts
  # wait (fflush(NULL)).
  def flush_c_stdout
    @fflush ||= Fiddle::Function.new(c_runtime["fflush"], [Fiddle::TYPE_VOIDP], Fiddle::TYPE_INT)
    @fflush.call(nil)
    nil
  end

  # ---- Reading ----------------------------------------------------------

  # Prints prompt and reads an int; 0 when nothing converts.
  def get_int(prompt = nil)
    Raw.getInt(c_prompt(prompt))
  end

  # Prints prompt and reads a single-precision number; 0.0 when nothing
  # converts. The result is the C float's value (0.1 reads as
  # 0.10000000149011612).
  def get_float(prompt = nil)
    Raw.getFloat(c_prompt(prompt))
  end

  # Prints prompt and reads one byte (on an empty line "\n"), dropping the
  # rest of the line; a one-byte binary String, END_OF_INPUT at end of
  # input.
  def get_char(prompt = nil)
    [Raw.getChar(c_prompt(prompt))].pack("c")
  end

  # Prints prompt and reads one word (at most 255 bytes), dropping the rest
  # of the line; "" at end of input before any word.
  def get_string_v1(prompt = nil)
    prompt = c_prompt(prompt)
    buffer = zeroed(WORD_CAPACITY)
    Raw.getStringV1(prompt, buffer)
    text(buffer.to_s)
  end

  # Prints prompt and reads the line, blanks included, keeping at most
  # size - 1 bytes of it (size is the C buffer's size, NUL included, from 0
  # to INT_MAX); the rest of the line is dropped.
  def get_string_v2(prompt, size)
    prompt = c_prompt(prompt)
    size = c_size(size, "size")
    buffer = zeroed([size, 1].max)
    Raw.getStringV2(prompt, buffer, size)
    text(buffer.to_s)
  end

  # getArrayOfInts over a C array of maximum ints (0 to INT_MAX): asks for a
  # count (capped at maximum), then that many ints; returns them as an
  # Array (empty when the count is zero or less).
  def get_array_of_ints(maximum)
    maximum = c_size(maximum, "maximum")
    values = Fiddle::Pointer.malloc([maximum, 1].max * 4, Fiddle::RUBY_FREE)
    count = Raw.getArrayOfInts(values, maximum)
    count.positive? ? values[0, count * 4].unpack("l*") : []
  end

  # getExpressionV1 over five variables that start at 0: returns its status
  # (1 for an expression read, 0 for q, Q or end of input) and the variables
  # as an Expression.
  def get_expression_v1
    record = zeroed(Raw::EXPRESSION_SIZE)
    status = Raw.getExpressionV1(record, record + 4, record + 8, record + 12, record + 16)
    [status, expression(record)]
  end

  # Reads an expression such as "+ 1/4 2/4" and returns it (the fields not
  # read are 0). See Plorn::Raw::HIDDEN_RECORD_ARGUMENT for how the record
  # comes back through Fiddle.
  def get_expression_v2
    record = zeroed(Raw::EXPRESSION_SIZE)
    Raw.getExpressionV2(record)
    expression(record)
  end

  # ---- Comparing --------------------------------------------------------

  # -1, 0 or 1 as a is less than, equal to or greater than b (C ints).
  def comp_int_inc(a, b)
    compare_ints(:compIntInc, a, b)
  end

  # The negation of comp_int_inc.
  def comp_int_dec(a, b)
    compare_ints(:compIntDec, a, b)
  end

  # strcmp of the two strings' bytes: below, at or above 0.
  def compare4_inc(a, b)
    Raw.compare4inc(c_string(a, "a"), c_string(b, "b"))
  end

  # The negation of compare4_inc.
  def compare4_dec(a, b)
    Raw.compare4dec(c_string(a, "a"), c_string(b, "b"))
  end

  # ---- Sorting ----------------------------------------------------------

  # Sorts an Array of Integers (each a C int) in place, ascending; returns
  # it.
  def sort_int_array_inc(values)
    sort_ints(:sortIntArrayInc, values)
  end

  # As sort_int_array_inc, descending.
  def sort_int_array_dec(values)
    sort_ints(:sortIntArrayDec, values)
  end

  # Sorts an Array of Strings in place, ascending by their bytes, as a C
  # table of rows of width bytes (each row's bytes and a NUL must fit:
  # at most width - 1 bytes), and prints "incremental_sort completed".
  # The rows come back as new Strings in ENCODING (binary ones binary).
  def sort_string_array_inc(rows, width)
    sort_strings(:sortStringArrayInc, rows, width)
  end

  # As sort_string_array_inc, descending; prints
  # "decremental_sort completed ".
  def sort_string_array_dec(rows, width)
    sort_strings(:sortStringArrayDec, rows, width)
  end

  # ---- Checking arguments -----------------------------------------------

  def c_int(value, what)
    raise TypeError, "#{what} must be an Integer, not #{value.class}" unless value.is_a?(Integer)
    raise RangeError, "#{what} #{value} is outside the range of a C int" unless value.between?(INT_MIN, INT_MAX)

    value
  end

  def c_size(value, what)
    value = c_int(value, what)
    raise ArgumentError, "#{what} must not be negative, not #{value}" if value.negative?

    value
  end

  # The bytes of a C string, with its NUL: Strings of another encoding are
  # encoded to ENCODING first; a NUL inside is refused.
  def c_string(value, what)
    raise TypeError, "#{what} must be a String, not #{value.class}" unless value.is_a?(String)

    bytes = value.encoding == Encoding::BINARY ? value.b : value.encode(ENCODING).b
    raise ArgumentError, "#{what} has a NUL inside" if bytes.include?("\0")

    bytes << "\0"
  end

  def c_prompt(prompt)
    prompt.nil? ? nil : c_string(prompt, "prompt")
  end

  def text(bytes)
    bytes.force_encoding(ENCODING)
  end

  # A buffer of size bytes from C's calloc (where a sanitizer sees its
  # bounds, as it does not for the bytes of a short Ruby String), holding
  # bytes and then zeros, freed by the garbage collector.
  def zeroed(size, bytes = nil)
    @calloc ||= Fiddle::Function.new(c_runtime["calloc"], [Fiddle::TYPE_SIZE_T, Fiddle::TYPE_SIZE_T], Fiddle::TYPE_VOIDP)
    @free ||= Fiddle::Function.new(c_runtime["free"], [Fiddle::TYPE_VOIDP], Fiddle::TYPE_VOID)
    address = @calloc.call(size, 1)
    raise NoMemoryError, "no memory for #{size} bytes" if address.null?

    buffer = Fiddle::Pointer.new(address.to_i, size, @free)
    buffer[0, bytes.bytesize] = bytes if bytes && !bytes.empty?
    buffer
  end

  def expression(record)
    op, *numbers = record[0, Raw::EXPRESSION_SIZE].unpack(Raw::EXPRESSION_LAYOUT)
    Expression.new([op].pack("c"), *numbers)
  end

  def compare_ints(function, a, b)
    pair = zeroed(8, [c_int(a, "a"), c_int(b, "b")].pack("l2"))
    Raw.public_send(function, pair, pair + 4)
  end

  def c_array(values, what)
    raise TypeError, "#{what} must be an Array, not #{values.class}" unless values.is_a?(Array)
    raise RangeError, "#{what} has #{values.size} items, more than a C int can count" if values.size > INT_MAX

    values
  end

  def sort_ints(function, values)
    c_array(values, "values").each_with_index { |value, i| c_int(value, "values[#{i}]") }
    copy = zeroed([values.size, 1].max * 4, values.pack("l*"))
    Raw.public_send(function, copy, values.size)
    values.replace(copy[0, values.size * 4].unpack("l*"))
  end

  def sort_strings(function, rows, width)
    c_array(rows, "rows")
    width = c_int(width, "width")
    raise ArgumentError, "width must be at least 1, not #{width}" if width < 1
    raise RangeError, "the table would be larger than a C int can count" if rows.size * width > INT_MAX

    binary = rows.map.with_index do |row, i|
      bytes = c_string(row, "rows[#{i}]")
      raise ArgumentError, "rows[#{i}] has #{bytes.size - 1} bytes, more than width #{width} holds with its NUL" if bytes.size > width

      bytes.ljust(width, "\0")
    end
    table = zeroed([rows.size * width, 1].max, binary.join)
    Raw.public_send(function, table, rows.size, width)
    table = table[0, rows.size * width]
    encoding = rows.all? { |row| row.encoding == Encoding::BINARY } ? Encoding::BINARY : ENCODING
    rows.replace(Array.new(rows.size) { |i| table.byteslice(i * width, width).unpack1("Z*").force_encoding(encoding) })
  end

  def c_runtime
    @c_runtime ||= Gem.win_platform? ? Fiddle::Handle.new("msvcrt.dll") : Fiddle::Handle::DEFAULT
  end

  private_class_method :c_int, :c_size, :c_string, :c_prompt, :text, :zeroed, :expression,
                       :compare_ints, :c_array, :sort_ints, :sort_strings, :c_runtime
end
