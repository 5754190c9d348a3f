# frozen_string_literal: true

# What the tests share: the binding from this folder, and conversations
# with the library over pipes, in this process or in a new interpreter.

$LOAD_PATH.unshift(File.expand_path("../lib", __dir__))
require "fiddle"
require "minitest/autorun"
require "open3"
require "rbconfig"
require "tempfile"
require "plorn"

module Conversation
  HERE = File.expand_path("..", __dir__)
  LIBC = Fiddle::Handle::DEFAULT
  C_STDIN = Fiddle::Pointer.new(LIBC["stdin"]).ptr
  CLEARERR = Fiddle::Function.new(LIBC["clearerr"], [Fiddle::TYPE_VOIDP], Fiddle::TYPE_VOID)
  FPURGE = Fiddle::Function.new(LIBC["__fpurge"], [Fiddle::TYPE_VOIDP], Fiddle::TYPE_VOID)

  module_function

  # Runs the block with typed as all of standard input; returns its result
  # and what the library printed, as binary Strings.
  def converse(typed)
    reader, writer = IO.pipe
    writer.binmode.write(typed)
    writer.close
    saved_in = $stdin.dup
    saved_out = $stdout.dup
    Tempfile.create("printed") do |printed|
      $stdout.flush
      $stdin.reopen(reader)
      reader.close
      # A fresh C stream: nothing buffered, no end-of-file flag.
      CLEARERR.call(C_STDIN)
      FPURGE.call(C_STDIN)
      $stdout.reopen(printed)
      begin
        result = yield
        Plorn.flush_c_stdout
      ensure
        $stdout.reopen(saved_out)
        $stdin.reopen(saved_in)
        saved_in.close
        saved_out.close
      end
      printed.rewind
      [result, printed.read.b]
    end
  end

  # Runs code in a new interpreter with this folder's lib/ on the path;
  # returns its standard output, standard error and status.
  def run_ruby(code, typed: "", env: {}, args: [])
    Open3.capture3(env, RbConfig.ruby, "-I", File.join(HERE, "lib"), *args, "-e", code,
                   stdin_data: typed, binmode: true)
  end
end
