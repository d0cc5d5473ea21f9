#pragma once

#include <functional>

#include "table/entry_parts.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace tabvox {

// The table's top-level entry list: the first CheatEntries of the first CheatTable, or nullptr.
tinyxml2::XMLElement* table_entries(tinyxml2::XMLDocument& document);

// Visits the entries of a CheatEntries list (nullptr: none) in the order a conversion needs:
// an entry's nested entries (its first CheatEntries) before the entry itself, siblings in
// document order. Every element from the list's first CheatEntry on counts as an entry.
// Each entry comes with its parts, found once for all who read them.
using Entry_visitor = std::function<void(const Entry_parts&)>;

void walk_entries(tinyxml2::XMLElement* entries, const Entry_visitor& visit);

// The same walk, also calling `enter` on each entry before its nested entries: `enter` sees the
// entries in document order, `visit` in the order above.
void walk_entries(tinyxml2::XMLElement* entries, const Entry_visitor& enter, const Entry_visitor& visit);

}  // namespace tabvox
