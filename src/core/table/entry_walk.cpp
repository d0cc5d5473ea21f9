/*
 * Finds a table's top-level entry list and walks it depth-first. Each entry's parts are computed
 * once with parts_of, then handed to an enter callback before the entry's nested entries are
 * walked and to a visit callback after them.
 */
#include "table/entry_walk.h"

#include <tinyxml2.h>

namespace tabvox {

using tinyxml2::XMLElement;

XMLElement* table_entries(tinyxml2::XMLDocument& document) {
  XMLElement* table = document.FirstChildElement("CheatTable");
  return table == nullptr ? nullptr : table->FirstChildElement("CheatEntries");
}

void walk_entries(XMLElement* entries, const Entry_visitor& visit) {
  // A do-nothing enter leaves only the nested-first visits.
  walk_entries(entries, [](const Entry_parts&) {}, visit);
}

void walk_entries(XMLElement* entries, const Entry_visitor& enter, const Entry_visitor& visit) {
  if (entries == nullptr) return;
  for (XMLElement* entry = entries->FirstChildElement("CheatEntry"); entry != nullptr;
       entry = entry->NextSiblingElement()) {
    // Converting the nested entries changes only their own children, so these stay true.
    const Entry_parts parts = parts_of(entry);
    enter(parts);
    walk_entries(parts.entries, enter, visit);
    visit(parts);
  }
}

}  // namespace tabvox
