#pragma once

#include <string>
#include <string_view>

#include "tabvox/emulator.h"
#include "table/entry_parts.h"

namespace tabvox {

// Only inside a catch block: why the entry could not be converted, in words a user can act on,
// naming what was read and its text: Address "zz12": not a hexadecimal number.
std::string failure_reason(const Entry_parts& entry, const Emulator& target, MODE mode);

// A text from the file as a message can show it: on one line, of a readable length, cut only
// between UTF-8 letters.
std::string excerpt(std::string_view text);

}  // namespace tabvox
