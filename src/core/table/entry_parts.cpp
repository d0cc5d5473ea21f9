#include "table/entry_parts.h"

#include <tinyxml2.h>

#include <cstring>

namespace tabvox {

namespace {

bool named(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// An empty AssemblerScript element, which every entry of an old binary table has, holds no script.
bool holds_text(const tinyxml2::XMLElement* element) {
  const char* text = element->GetText();
  return text != nullptr && text[std::strspn(text, " \t\r\n")] != '\0';
}

template <typename Element>
Parts_of_entry<Element> find_parts(Element* entry) {
  Parts_of_entry<Element> parts;
  parts.entry = entry;
  bool script_entry = false;
  for (Element* child = entry->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
    const char* name = child->Name();
    // Most children are none of these; their first letter tells at once.
    switch (name[0]) {
      case 'A':
        if (parts.address == nullptr && named(name, "Address")) parts.address = child;
        if (named(name, "AssemblerScript") && holds_text(child)) parts.has_script = true;
        break;
      case 'C':
        if (parts.entries == nullptr && named(name, "CheatEntries")) parts.entries = child;
        break;
      case 'D':
        if (parts.description == nullptr && named(name, "Description")) parts.description = child;
        break;
      case 'O':
        if (parts.offsets == nullptr && named(name, "Offsets")) parts.offsets = child;
        break;
      case 'V':
        if (named(name, "VariableType") && child->GetText() != nullptr &&
            named(child->GetText(), "Auto Assembler Script")) {
          script_entry = true;
        }
        break;
      default:
        break;
    }
  }
  // A script entry has no value and so no location: the editor never reads the Address that
  // an old binary table gives it (00000000), and its own XML tables give it none.
  if (script_entry) parts.address = nullptr;
  return parts;
}

}  // namespace

Entry_parts parts_of(tinyxml2::XMLElement* entry) { return find_parts(entry); }

Const_entry_parts parts_of(const tinyxml2::XMLElement* entry) { return find_parts(entry); }

}  // namespace tabvox
