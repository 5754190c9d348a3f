# frozen_string_literal: true

require_relative "lib/plorn/version"

Gem::Specification.new do |spec|
  spec.name = "plorn"
  spec.version = Plorn::VERSION
  spec.summary = "libplorn's console input and sorting helpers, over Fiddle"
  spec.description = "Calls every function of libplorn (a C library for prompting, " \
                     "reading and sorting on the console) through Ruby's Fiddle, " \
                     "with each argument checked before the library sees it."
  spec.authors = ["The libplorn developers"]
  spec.license = "MIT"
  spec.files = ["README.md", "lib/plorn.rb", "lib/plorn/raw.rb", "lib/plorn/version.rb"]
  spec.require_paths = ["lib"]
  spec.required_ruby_version = ">= 3.1"
end
