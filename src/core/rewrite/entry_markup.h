#pragma once

#include <string>

#include "table/entry_parts.h"

namespace tabvox {

// An Address or Offset whose text shares its element with other markup (a comment, an element)
// cannot be rewritten without losing that markup or leaving the old text behind it. The whole
// reason the entry fails when its Address, or an Offset of its first Offsets, holds anything but
// its one text ("Address holds an XML comment; edit it by hand"); "" when none does.
std::string markup_in_texts(const Entry_parts& entry);

}  // namespace tabvox
