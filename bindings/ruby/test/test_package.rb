# frozen_string_literal: true

# The gem as a user gets it: built with `gem build` from a copy of this
# folder, installed with `gem install --local` into a new project's own gem
# folder (no gem server asked), then this README's examples and the session
# host run in that project from the installed gem, not from this folder.
#
# Usage: PLORN_LIBRARY=/abs/path/to/libplorn.so ruby test/test_package.rb
# (PLORN_PACKAGE_DIR: where to work, else a temporary folder)

require "fileutils"
require "tmpdir"
require_relative "helper"

class TestPackage < Minitest::Test
  ROOT = File.expand_path("../../..", __dir__)

  # The README's examples: name => [code, input, output].
  def self.readme_examples
    readme = File.read(File.join(Conversation::HERE, "README.md"))
    blocks = readme.scan(/<!-- (example|input|output) (\w+) -->\n```\w*\n(.*?)```\n/m)
    blocks.each_with_object({}) do |(kind, name, text), examples|
      (examples[name] ||= ["", "", ""])[%w[example input output].index(kind)] = text
    end
  end

  def setup
    base = ENV.fetch("PLORN_PACKAGE_DIR", "")
    if base.empty?
      @work = Dir.mktmpdir("plorn-gem")
    else
      FileUtils.rm_rf(base)
      FileUtils.mkdir_p(base)
      @work = base
    end
    @gems = File.join(@work, "project", "gems")
    @env = { "GEM_HOME" => @gems, "GEM_PATH" => nil, "RUBYLIB" => nil, "RUBYOPT" => nil }
  end

  def teardown
    FileUtils.rm_rf(@work) if ENV.fetch("PLORN_PACKAGE_DIR", "").empty?
  end

  def run_in(dir, *command, typed: "")
    out, err, status = Open3.capture3(@env, *command, chdir: dir, stdin_data: typed, binmode: true)
    assert status.success?, "#{command.join(' ')} failed:\n#{out}#{err}"
    out
  end

  def test_the_gem_installs_into_a_new_project_and_its_readme_runs
    source = File.join(@work, "source")
    FileUtils.cp_r(Conversation::HERE, source)
    FileUtils.rm_f(Dir[File.join(source, "*.gem")])
    run_in(source, "gem", "build", "plorn.gemspec")
    gem_file = File.join(source, "plorn-#{Plorn::VERSION}.gem")
    project = File.join(@work, "project")
    FileUtils.mkdir_p(project)
    # As the README says, into the gem folder that GEM_HOME names.
    run_in(project, "gem", "install", "--local", "--no-document", gem_file)

    where = run_in(project, RbConfig.ruby, "-e", 'require "plorn"; print $LOADED_FEATURES.grep(/plorn\.rb\z/).first')
    assert where.start_with?(@gems), "plorn came from #{where}, not from the installed gem"

    examples = self.class.readme_examples
    assert_equal %w[name sort table], examples.keys.sort
    examples.each do |name, (code, typed, expected)|
      file = File.join(project, "#{name}.rb")
      File.write(file, code)
      assert_equal expected, run_in(project, RbConfig.ruby, file, typed: typed), "README example #{name}"
    end

    # The session host from the installed gem, on pipes.
    @env["PLORN_RUBY_SESSION"] = "installed"
    @env["PLORN_SESSION_BUILD"] = File.join(@work, "session")
    run_in(project, File.join(ROOT, "bindings", "session-on-pipes"), "ruby", ENV.fetch("PLORN_LIBRARY"))
  end
end
