# frozen_string_literal: true

require "fiddle"
require "rbconfig"

module Plorn
  # Every export of libplorn under its C name, with the C prototypes of
  # include/plorn.h: the C contract itself, unchecked. A wrong size here
  # overruns memory as it would in C.
  #
  #   Plorn::Raw.getInt("n? ")                     # => Integer
  #   buffer = Fiddle::Pointer.malloc(Plorn::WORD_CAPACITY, Fiddle::RUBY_FREE)
  #   Plorn::Raw.getStringV1("w? ", buffer)
  #
  # The library is found at the first call: PLORN_LIBRARY, when set and not
  # empty, is its full path; else the loader searches for libplorn.so.1,
  # then libplorn.so (libplorn.dll on Windows).
  module Raw
    # The exports in the order of src/libplorn.def, as tests/exports.py
    # describes them: [ordinal, name, returns, parameters]. A new export is
    # added here, at the end, and given its checked method in lib/plorn.rb;
    # test/test_in_step.rb fails until both are there.
    EXPORTS = [
      [1, "compIntDec", "int", ["const void *", "const void *"]],
      [2, "compIntInc", "int", ["const void *", "const void *"]],
      [3, "compare4dec", "int", ["const void *", "const void *"]],
      [4, "compare4inc", "int", ["const void *", "const void *"]],
      [5, "getArrayOfInts", "int", ["int *", "int"]],
      [6, "getChar", "char", ["const char *"]],
      [7, "getExpressionV1", "int", ["char *", "int *", "int *", "int *", "int *"]],
      [8, "getExpressionV2", "Expression", []],
      [9, "getFloat", "float", ["const char *"]],
      [10, "getInt", "int", ["const char *"]],
      [11, "getStringV1", "void", ["const char *", "char *"]],
      [12, "getStringV2", "void", ["const char *", "char *", "int"]],
      [13, "sortIntArrayDec", "void", ["int *", "int"]],
      [14, "sortIntArrayInc", "void", ["int *", "int"]],
      [15, "sortStringArrayDec", "void", ["char *", "int", "int"]],
      [16, "sortStringArrayInc", "void", ["char *", "int", "int"]],
    ].freeze

    # How each C type of the header is declared to Fiddle. Pointers are
    # Fiddle::Pointer, String (its bytes, not copied) or nil.
    TYPES = {
      "void" => Fiddle::TYPE_VOID,
      "int" => Fiddle::TYPE_INT,
      "float" => Fiddle::TYPE_FLOAT,
      "char" => Fiddle::TYPE_CHAR,
      "const char *" => Fiddle::TYPE_VOIDP,
      "char *" => Fiddle::TYPE_VOIDP,
      "int *" => Fiddle::TYPE_VOIDP,
      "const void *" => Fiddle::TYPE_VOIDP,
    }.freeze

    # The size of the record getExpressionV2 returns: a char, three bytes of
    # padding, four ints; and how its bytes unpack.
    EXPRESSION_SIZE = 20
    EXPRESSION_LAYOUT = "cx3l4"

    # Fiddle 1.1 (Ruby 3.1) has no struct type, so a function returning a
    # record by value cannot be declared to it. On x86-64, in both the
    # System V and the Windows calling conventions, a record of 20 bytes
    # is returned through a hidden first argument: the address of the
    # caller's storage, which the function fills and returns. Declared that
    # way, getExpressionV2 takes a Fiddle::Pointer to EXPRESSION_SIZE bytes.
    # Elsewhere (AArch64 passes that address in x8, not in an argument
    # register) it raises NotImplementedError.
    HIDDEN_RECORD_ARGUMENT = /\A(x86_64|x64|amd64)/i.match?(RbConfig::CONFIG["host_cpu"])

    @library = nil
    @functions = {}

    class << self
      # The loaded Fiddle::Handle, loading it first.
      def library
        @library ||= open_library
      end

      # Loads the library from path (or the usual search, when nil) in
      # place of the one loaded so far.
      def load(path = nil)
        @library = open_library(path)
        @functions = {}
        @library
      end

      # The Fiddle::Function of an export, made at its first use.
      def function(name)
        @functions[name] ||= declare(name)
      end

      def candidates
        given = ENV.fetch("PLORN_LIBRARY", "")
        return [given] unless given.empty?
        return ["libplorn.dll"] if Gem.win_platform?

        ["libplorn.so.1", "libplorn.so"]
      end

      private

      def open_library(path = nil)
        errors = []
        (path ? [path] : candidates).each do |name|
          return Fiddle::Handle.new(name)
        rescue Fiddle::DLError => e
          errors << "#{name}: #{e.message}"
        end
        raise LoadError, "libplorn not found (set PLORN_LIBRARY to its path)\n  #{errors.join("\n  ")}"
      end

      def declare(name)
        _, _, returns, parameters = EXPORTS.find { |export| export[1] == name }
        raise NoMethodError, "libplorn has no export #{name}" unless returns

        address = library[name]
        if returns == "Expression"
          unless HIDDEN_RECORD_ARGUMENT
            raise NotImplementedError,
                  "Fiddle cannot take a record returned by value on #{RbConfig::CONFIG['host_cpu']}"
          end
          return Fiddle::Function.new(address, [Fiddle::TYPE_VOIDP], Fiddle::TYPE_VOIDP)
        end
        Fiddle::Function.new(address, parameters.map { |type| TYPES.fetch(type) }, TYPES.fetch(returns))
      end
    end

    EXPORTS.each do |_, name, _, _|
      define_singleton_method(name) { |*arguments| function(name).call(*arguments) }
    end
  end
end
