# frozen_string_literal: true

# The session host in Ruby: calls every function of libplorn in the order
# every binding's session host shares, and prints what each gave back
# (bindings/session.expected is the transcript).
#
# The library prints through C's stdout and this host through $stdout, so
# the host flushes C's stdout before each line of its own, and its own
# output before each call of the library.

require "plorn"

def say(line)
  Plorn.flush_c_stdout
  $stdout.write("#{line}\n")
  $stdout.flush
end

def sign(comparison)
  comparison.negative? ? "<" : comparison.positive? ? ">" : "="
end

def fraction_text(e)
  "#{e.op} #{e.num1}/#{e.den1} #{e.num2}/#{e.den2}"
end

values = Plorn.get_array_of_ints(5)
Plorn.sort_int_array_inc(values)
Plorn.sort_int_array_dec(values)
say("sorted:#{values.map { |v| " #{v}" }.join}")

say("expression: #{fraction_text(Plorn.get_expression_v2)}")

status, e = Plorn.get_expression_v1
say("expression1: #{status} #{fraction_text(e)}")

say("name: [#{Plorn.get_string_v2('Name: ', 12)}]")
say("word: [#{Plorn.get_string_v1('Word: ')}]")
say(format("ratio: %.2f", Plorn.get_float("Ratio: ")))
say("number: #{Plorn.get_int('Number: ')}")
say("char: #{Plorn.get_char('Continue? ')}")

rows = %w[pear apple fig banana]
Plorn.sort_string_array_inc(rows, 8)
say("rows:#{rows.map { |row| " #{row}" }.join}")
Plorn.sort_string_array_dec(rows, 8)
say("rows:#{rows.map { |row| " #{row}" }.join}")

results = [
  Plorn.comp_int_inc(1, 2),
  Plorn.comp_int_dec(1, 2),
  Plorn.compare4_inc("apple", "apricot"),
  Plorn.compare4_dec("apple", "apricot"),
]
say("compare:#{results.map { |r| " #{sign(r)}" }.join}")

status, = Plorn.get_expression_v1
say("quit: #{status}")
