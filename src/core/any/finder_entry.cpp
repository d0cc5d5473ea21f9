/*
 * Finds, removes and inserts the finder entry among a table's top-level CheatEntries, and strips
 * consoleRAM symbols saved with a table. An entry counts as a finder by its element name, an
 * AssemblerScript child and its Description once the stored surrounding quotes are taken off. A
 * visitor reads the IDs of all CheatEntries in the document, at any depth, so that the inserted
 * entry gets an ID one above the largest.
 */
#include "any/finder_entry.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "table/entry_walk.h"
#include "text/address_text.h"
#include "text/console_ram_text.h"
#include "text/hex_number.h"

namespace tabvox {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

// A missing element and an element without text both give an empty view, so callers compare or
// parse it without null checks.
std::string_view text_of(const XMLElement* element) {
  const char* text = element != nullptr ? element->GetText() : nullptr;
  return text == nullptr ? std::string_view() : std::string_view(text);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_finder_entry(const XMLElement& entry) {
  if (std::strcmp(entry.Name(), "CheatEntry") != 0 || entry.FirstChildElement("AssemblerScript") == nullptr) {
    return false;
  }
  std::string_view description = text_of(entry.FirstChildElement("Description"));
  // Quotes come off only when both ends hold one and there are at least two characters; a
  // description that is a single quote character stays as it is.
  if (description.size() >= 2 && description.front() == '"' && description.back() == '"') {
    description = description.substr(1, description.size() - 2);
  }
  // The comparison is exact: no trimming and no case folding are done here.
  return description == finder_description;
}

std::optional<std::uint64_t> id_number(std::string_view text) {
  text = trimmed(text);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text, a sign, any other non-digit or a value beyond the uint64_t range gives nothing: "
  // 12 " gives 12, while "12a" and "-1" give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Every CheatEntry's ID, however deep, so that the new one is taken by no entry of the table.
class Largest_id : public tinyxml2::XMLVisitor {
 public:
  // Only ID elements whose direct parent element is a CheatEntry count, and IDs that do not parse
  // are passed over; returning true makes the walk descend into every child, so IDs at any depth
  // are seen.
  bool VisitEnter(const XMLElement& element, const tinyxml2::XMLAttribute* /*attributes*/) override {
    const XMLNode* parent = element.Parent();
    if (std::strcmp(element.Name(), "ID") == 0 && parent != nullptr && parent->ToElement() != nullptr &&
        std::strcmp(parent->Value(), "CheatEntry") == 0) {
      if (const auto number = id_number(text_of(&element)); number && (!largest || *number > *largest)) largest = number;
    }
    return true;
  }
  std::optional<std::uint64_t> largest;
};

std::uint64_t next_id(const tinyxml2::XMLDocument& document) {
  Largest_id ids;
  document.Accept(&ids);
  return ids.largest ? *ids.largest + 1 : 0;
}

}  // namespace

void remove_finder_entries(tinyxml2::XMLDocument& document) {
  XMLElement* entries = table_entries(document);
  if (entries == nullptr) return;
  XMLElement* entry = entries->FirstChildElement();
  while (entry != nullptr) {
    // The sibling is read before the delete, since DeleteChild frees entry and its link could no
    // longer be followed.
    XMLElement* next = entry->NextSiblingElement();
    if (is_finder_entry(*entry)) entries->DeleteChild(entry);
    entry = next;
  }
}

std::optional<std::string> finder_script(tinyxml2::XMLDocument& document) {
  const XMLElement* entries = table_entries(document);
  for (const XMLElement* entry = entries != nullptr ? entries->FirstChildElement() : nullptr; entry != nullptr;
       entry = entry->NextSiblingElement()) {
    if (is_finder_entry(*entry)) return std::string(text_of(entry->FirstChildElement("AssemblerScript")));
  }
  return std::nullopt;
}

void remove_saved_console_ram(tinyxml2::XMLDocument& document) {
  XMLElement* table = document.FirstChildElement("CheatTable");
  // Every UserdefinedSymbols block directly under CheatTable is searched, not just the first one.
  for (XMLElement* symbols = table != nullptr ? table->FirstChildElement("UserdefinedSymbols") : nullptr;
       symbols != nullptr; symbols = symbols->NextSiblingElement("UserdefinedSymbols")) {
    XMLElement* symbol = symbols->FirstChildElement("SymbolEntry");
    while (symbol != nullptr) {
      XMLElement* next = symbol->NextSiblingElement("SymbolEntry");
      // The name is trimmed before the case-blind comparison, so " CONSOLERAM " matches too.
      if (equal_ignoring_case(trimmed(text_of(symbol->FirstChildElement("Name"))), console_ram_symbol)) {
        symbols->DeleteChild(symbol);
      }
      symbol = next;
    }
  }
}

void insert_finder_entry(tinyxml2::XMLDocument& document, const std::string& script) {
  XMLElement* entries = table_entries(document);
  if (entries == nullptr) return;
  // The ID is worked out before the new element exists: with IDs 3 and 10 in the table it is "11";
  // with no parsable ID it is "0".
  const std::string id = std::to_string(next_id(document));
  XMLElement* finder = document.NewElement("CheatEntry");
  const auto add = [finder](const char* name, const std::string& text) {
    finder->InsertNewChildElement(name)->SetText(text.c_str());
  };
  add("ID", id);
  add("Description", '"' + std::string(finder_description) + '"');
  add("VariableType", "Auto Assembler Script");
  add("AssemblerScript", script);
  // InsertFirstChild places the finder above every other top-level entry.
  entries->InsertFirstChild(finder);
}

}  // namespace tabvox
