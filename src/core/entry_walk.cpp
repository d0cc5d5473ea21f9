/*
 * Finds a table's top CheatEntries list and walks its nested CheatEntry elements depth first,
 * calling enter on each entry before its children and visit after them.
 */
#include "entry_walk.h"

#include <tinyxml2.h>

namespace tabvox {

using tinyxml2::XMLElement;

XMLElement* table_entries(tinyxml2::XMLDocument& document) {
  XMLElement* table = document.FirstChildElement("CheatTable");
  return table == nullptr ? nullptr : table->FirstChildElement("CheatEntries");
}

void walk_entries(XMLElement* entries, const std::function<void(XMLElement*)>& visit) {
  // With a no-op enter, visit sees every child before its parent.
  walk_entries(entries, [](XMLElement*) {}, visit);
}

void walk_entries(XMLElement* entries, const std::function<void(XMLElement*)>& enter,
                  const std::function<void(XMLElement*)>& visit) {
  if (entries == nullptr) return;
  for (XMLElement* entry = entries->FirstChildElement("CheatEntry"); entry != nullptr;
       entry = entry->NextSiblingElement()) {
    enter(entry);
    walk_entries(entry->FirstChildElement("CheatEntries"), enter, visit);
    visit(entry);
  }
}

}  // namespace tabvox
