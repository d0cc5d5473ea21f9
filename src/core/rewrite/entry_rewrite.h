#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "emulator/entry_outcome.h"
#include "table/entry_parts.h"

namespace tinyxml2 {
class XMLElement;
}
class Emulator;

// Steps shared by both kinds of target profile. Each reads and parses everything it needs
// before it changes the entry, so a failing entry stays as it was.
namespace tabvox {

// The element's text; an element without one (or no element) throws the std::logic_error
// that constructing a string from a null pointer raises.
std::string required_text(const tinyxml2::XMLElement* element);

// Why an entry with this Address (nullptr: none) and Offsets (nullptr: a plain entry) is left as
// it is in every emulator; nothing when it is to be converted. An Address starting with '+' or
// '-' is an offset from the parent entry; a pointer path starting at a symbol belongs to the
// table's own scripts, unless it starts at the source's own pointer expression.
std::optional<Entry_outcome> kept_as_is(const tinyxml2::XMLElement* address, const tinyxml2::XMLElement* offsets,
                                        const Emulator& source);

// Raw code of a plain entry, read from its Address text against the source profile (for an
// any-profile, against consoleRAM); nothing when the text is based on a symbol the table
// registers itself ("baseRAMAddr+10", "counter5"), or when it cannot be converted (`refusal`).
struct Plain_raw_code {
  std::optional<std::int64_t> code;
  Entry_outcome::Refusal refusal = Entry_outcome::none;
};
Plain_raw_code plain_raw_code(const tinyxml2::XMLElement* address, Emulator* source);

// Address becomes the target's pointer expression. A plain entry also gets its raw code as the
// one Offset of a new Offsets list appended after its other children; a pointer entry keeps only
// the first Offset of its path, the one into console memory.
Entry_outcome rewrite_relative(const Entry_parts& entry, Emulator* source, const std::string& pointer_expression);

// Address becomes the text `address_of` makes of the raw code. A pointer entry's raw code is its
// first Offset, and its first Offsets list goes; a plain entry's is read from its Address. An
// entry based on a symbol of the table is left as it is.
Entry_outcome rewrite_as_address(const Entry_parts& entry, Emulator* source,
                                 const std::function<std::string(std::int64_t)>& address_of);

}  // namespace tabvox
