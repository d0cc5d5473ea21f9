#pragma once

#include <stdexcept>

// A form or theme the window cannot be built from; what() reads "<file>: <what was wrong>".
class Gui_exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
