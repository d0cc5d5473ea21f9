#pragma once

#include <stdexcept>

#include "table/entry_parts.h"

namespace tinyxml2 {
class XMLElement;
}

namespace tabvox {

// An Address or Offset whose text shares its element with other markup (a comment, an element)
// cannot be rewritten without losing that markup or leaving the old text behind it. Its message
// is the whole reason the entry failed.
class Markup_in_text : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws Markup_in_text when the entry's Address, or an Offset of its first Offsets, holds
// anything but its one text: "Address holds an XML comment; edit it by hand".
void refuse_markup_in_texts(const Entry_parts& entry);

}  // namespace tabvox
