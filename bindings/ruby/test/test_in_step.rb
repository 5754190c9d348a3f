# frozen_string_literal: true

# The binding in step with the library's one description of its exports
# (tests/exports.py --json, read from src/libplorn.def and
# include/plorn.h): Plorn::Raw::EXPORTS lists every export, no other, in
# the same order with the same ordinal and C types, each type is one that
# Plorn::Raw can declare, and each export has its checked method in Plorn.
#
# Usage: ruby test/test_in_step.rb   (no library needed)

require "json"
require_relative "helper"

class TestInStep < Minitest::Test
  ROOT = File.expand_path("../../..", __dir__)
  WHERE = "bindings/ruby/lib/plorn/raw.rb (Plorn::Raw::EXPORTS)"

  def exports
    @exports ||= begin
      out, err, status = Open3.capture3(ENV.fetch("PYTHON", "python3"), File.join(ROOT, "tests", "exports.py"), "--json")
      assert status.success?, err
      JSON.parse(out)
    end
  end

  # getArrayOfInts -> get_array_of_ints, compare4inc -> compare4_inc
  def self.checked_name(name)
    name.gsub(/(?<=[a-z0-9])([A-Z])/, '_\1').sub(/(?<=\d)(inc|dec)\z/, '_\1').downcase
  end

  def test_the_same_exports_in_the_same_order
    described = exports.map { |e| [e["ordinal"], e["name"], e["returns"], e["parameters"]] }
    missing = described - Plorn::Raw::EXPORTS
    extra = Plorn::Raw::EXPORTS - described
    assert_empty missing, "add these to #{WHERE}, in .def order"
    assert_empty extra, "these in #{WHERE} are not (or no longer) exports as described"
    assert_equal described, Plorn::Raw::EXPORTS, "#{WHERE} must follow src/libplorn.def's order"
  end

  def test_every_type_can_be_declared
    exports.each do |e|
      [e["returns"], *e["parameters"]].each do |type|
        next if type == "Expression" && e["returns"] == type

        assert Plorn::Raw::TYPES.key?(type),
               "#{e['name']}: the C type '#{type}' has no Fiddle type in Plorn::Raw::TYPES (#{WHERE})"
      end
    end
  end

  def test_each_export_has_a_checked_method
    exports.each do |e|
      name = self.class.checked_name(e["name"])
      assert Plorn.respond_to?(name),
             "#{e['name']} has no checked method Plorn.#{name}: add it to bindings/ruby/lib/plorn.rb"
    end
  end

  def test_the_version_is_the_header_s
    header = File.read(File.join(ROOT, "include", "plorn.h"))
    assert_equal header[/#define PLORN_VERSION "([^"]+)"/, 1], Plorn::VERSION,
                 "bindings/ruby/lib/plorn/version.rb"
    assert_equal header[/#define PLORN_WORD_CAPACITY (\d+)/, 1].to_i, Plorn::WORD_CAPACITY
  end
end
