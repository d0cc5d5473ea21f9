#pragma once

namespace tinyxml2 {
class XMLElement;
}  // namespace tinyxml2

namespace tabvox {

// The children of a CheatEntry that the walk, the rewrite and the report read, found in one pass
// over the entry instead of one search each: only the first of each name counts, as the
// library's FirstChildElement would find it.
template <typename Element>
struct Parts_of_entry {
  Element* entry = nullptr;
  Element* description = nullptr;
  Element* address = nullptr;  // none for an Auto Assembler script entry, which has no location
  Element* offsets = nullptr;
  Element* entries = nullptr;  // its nested CheatEntries
  bool has_script = false;     // an AssemblerScript with text
};

using Entry_parts = Parts_of_entry<tinyxml2::XMLElement>;
using Const_entry_parts = Parts_of_entry<const tinyxml2::XMLElement>;

Entry_parts parts_of(tinyxml2::XMLElement* entry);
Const_entry_parts parts_of(const tinyxml2::XMLElement* entry);

}  // namespace tabvox
