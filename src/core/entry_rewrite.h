#pragma once

#include <cstdint>
#include <string>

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

// "+10" or "-8": an offset from the parent entry's address, which no profile can rebase.
bool is_parent_relative(const tinyxml2::XMLElement* address);

// Raw code of a plain entry, read from its Address text against the source profile.
std::int64_t plain_raw_code(const tinyxml2::XMLElement* address, Emulator* source);

// Address becomes the target's pointer expression; a plain entry also gets its raw code as the
// one Offset of a new Offsets list appended after its other children.
void rewrite_relative(tinyxml2::XMLElement* entry, tinyxml2::XMLElement* address,
                      const tinyxml2::XMLElement* offsets, Emulator* source, const std::string& pointer_expression);

}  // namespace tabvox
