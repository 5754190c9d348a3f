# frozen_string_literal: true

require_relative "lib/plorn/version"

Gem::Specification.new do |gem|
  gem.name = "plorn"
  gem.version = Plorn::VERSION
  gem.summary = "libplorn's console input and sorting helpers, over Fiddle"
  gem.description = "Calls every function of libplorn (a C library for prompting, " \
                    "reading and sorting on the console) through Ruby's Fiddle, " \
                    "with each argument checked before the library sees it."
  gem.authors = ["The libplorn developers"]
  gem.license = "MIT"
  gem.files = ["README.md", "lib/plorn.rb", "lib/plorn/raw.rb", "lib/plorn/version.rb"]
  gem.require_paths = ["lib"]
  gem.required_ruby_version = ">= 3.1"
end
