# frozen_string_literal: true

module Plorn
  # The version of libplorn this gem binds (PLORN_VERSION in plorn.h).
  VERSION = "1.1.0"
end
