#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "emulator.h"

namespace tinyxml2 {
class XMLElement;
}

namespace tabvox {

// Which entry of a table could not be converted, and why, in words a user can act on.
// Thrown by the table walker with the original failure nested (std::rethrow_if_nested).
class Entry_error : public std::runtime_error {
 public:
  struct Details {
    int line = 0;                     // line of the CheatEntry in the file, 0 when not parsed from one
    std::string description;          // the entry's Description, without its surrounding quotes
    std::string element;              // "Address", "Offset" or "Offsets": what was being read
    std::optional<std::string> text;  // the text that failed, when the element had one
    std::string cause;
  };

  // Only inside a catch block: describes the failure being handled.
  Entry_error(const tinyxml2::XMLElement* entry, const Emulator& target, MODE mode);

  const Details& details() const { return details_; }

 private:
  explicit Entry_error(Details details);
  Details details_;
};

}  // namespace tabvox
