#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// What a conversion must make of one entry, worked out apart from the converter: the profiles'
// numbers are written out here, numbers are read with the C library, and the rules of the
// memory editor (sums, module names, symbols, parent-relative addresses, pointer paths) are
// applied step by step.
namespace tabvox::expected {

struct Layout {
  const char* name;
  bool fixed;                               // console memory at a fixed address in the process
  std::uint64_t memory;                     // where console memory starts in the process
  std::optional<std::uint64_t> module_base; // where the executable is loaded, when fixed
  const char* pointer;                      // the target's pointer expression
};

enum class Fate { converted, unchanged, failed };

struct Entry {
  int line = 0;
  Fate fate = Fate::unchanged;
  bool symbol_based = false;  // a plain entry whose Address is based on a symbol of the table
  std::optional<std::string> address;  // the Address text after the conversion
  std::vector<std::string> offsets;    // the Offset texts after the conversion
  std::optional<std::int64_t> location;
};

// The entry's texts as they are in a document.
Entry as_found(const tinyxml2::XMLElement& entry);

Entry converted(const tinyxml2::XMLElement& entry, const Layout& source, const Layout& target, bool relative_output);

// Every entry a conversion visits, in document order: from the first CheatEntry of each
// CheatEntries list, every element after it.
std::vector<const tinyxml2::XMLElement*> entries_of(const tinyxml2::XMLElement* table);

}  // namespace tabvox::expected
