#include "rewrite/entry_rewrite.h"

#include <tinyxml2.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>

#include "tabvox/emulator.h"
#include "text/address_text.h"
#include "text/console_ram_text.h"
#include "text/hex_number.h"

namespace tabvox {

using tinyxml2::XMLElement;

namespace {

// The value of a pointer entry's first Offset, when it is a number; it is never required to be.
std::optional<std::int64_t> number_in(const XMLElement* offset) {
  const char* text = offset != nullptr ? offset->GetText() : nullptr;
  if (text == nullptr) return std::nullopt;
  try {
    return parse_hex(text);
  } catch (const std::logic_error&) {
    return std::nullopt;
  }
}

// Removes every Offset after the first; other children of the list stay. Returns how many went.
std::size_t keep_first_offset(XMLElement* offsets) {
  XMLElement* first = offsets->FirstChildElement("Offset");
  if (first == nullptr) return 0;
  std::size_t removed = 0;
  while (XMLElement* next = first->NextSiblingElement("Offset")) {
    offsets->DeleteChild(next);
    ++removed;
  }
  return removed;
}

// A new last child of `parent`. Its name is a string literal, which the document keeps without
// a copy: a relative rewrite gives every plain entry two new elements.
XMLElement* append_child(XMLElement* parent, const char* literal_name) {
  XMLElement* child = parent->GetDocument()->NewElement("");
  child->SetName(literal_name, true);
  parent->InsertEndChild(child);
  return child;
}

// The pointer expression `text`, kept for the rest of the program: one copy for every expression
// a run writes, which each rewritten Address then shares instead of holding a copy of its own.
const char* lasting_copy(const std::string& text) {
  static std::mutex guard;
  static std::set<std::string> kept;
  thread_local const std::string* last = nullptr;  // a walk asks for the same one over and over
  if (last == nullptr || *last != text) {
    const std::lock_guard<std::mutex> lock(guard);
    last = &*kept.insert(text).first;
  }
  return last->c_str();
}

// Sets the element's text to one that outlives the document, without copying it.
void set_lasting_text(XMLElement* element, const char* text) {
  tinyxml2::XMLNode* first = element->FirstChild();
  if (first != nullptr && first->ToText() != nullptr) {
    first->SetValue(text, true);
  } else {
    element->SetText(text);
  }
}

}  // namespace

std::string required_text(const XMLElement* element) {
  const char* text = element != nullptr ? element->GetText() : nullptr;
  if (text == nullptr) throw std::logic_error("basic_string::_M_construct null not valid");
  return text;
}

std::optional<Entry_outcome> kept_as_is(const XMLElement* address, const XMLElement* offsets, const Emulator& source) {
  if (address == nullptr) return Entry_outcome::left_as_is(Entry_outcome::no_address);
  const char* text = address->GetText();
  if (text == nullptr) return std::nullopt;
  if (is_parent_relative(text)) return Entry_outcome::left_as_is(Entry_outcome::parent_relative);
  // A chain such as "shero"+10 -> +4 follows the table's own structures, in any emulator; moved
  // onto the target's pointer with one offset it would point at garbage.
  if (offsets != nullptr && starts_at_symbol(text) && text != source.get_offset()) {
    return Entry_outcome::left_as_is(Entry_outcome::symbol);
  }
  return std::nullopt;
}

namespace {

// Module-relative: the number after the first '+' is added to the module's base, which a source
// without a fixed module address has not. The number is read first, so that a text that is no
// number is told as such.
bool needs_module_base(const std::string& text, const Emulator& source) {
  const std::size_t plus = text.find('+');
  if (plus == std::string::npos || is_hex_number(address_base(text)) || source.get_module_base()) return false;
  parse_hex(std::string_view(text).substr(plus + 1));
  return true;
}

}  // namespace

Plain_raw_code plain_raw_code(const XMLElement* address, Emulator* source) {
  const std::string text = required_text(address);
  // "[base+4]+10" reads memory at run time; no arithmetic on the text can reproduce that.
  if (std::any_of(text.begin(), text.end(), [](char c) { return c == '[' || c == ']'; })) {
    return {std::nullopt, Entry_outcome::pointer_dereference};
  }
  if (source->finds_console_memory()) {
    if (!is_any_table_address(text)) return {std::nullopt, Entry_outcome::written_for_one_emulator};
    return {any_table_raw_code(text)};
  }
  // The table's scripts register the symbol for whichever emulator runs it: nothing to rebase.
  if (is_symbol_based(text)) return {};
  if (needs_module_base(text, *source)) return {std::nullopt, Entry_outcome::no_module_base};
  return {Emulator::get_raw_code(text, source)};
}

Entry_outcome rewrite_relative(const Entry_parts& entry, Emulator* source, const std::string& pointer_expression) {
  Entry_outcome outcome;
  XMLElement* offsets = entry.offsets;
  if (offsets == nullptr) {
    const Plain_raw_code plain = plain_raw_code(entry.address, source);
    if (plain.refusal != Entry_outcome::none) return Entry_outcome::refused_for(plain.refusal);
    if (!plain.code) return Entry_outcome::left_as_is(Entry_outcome::symbol);
    outcome.location = plain.code;
    XMLElement* list = append_child(entry.entry, "Offsets");
    append_child(list, "Offset")->SetText(format_hex(static_cast<std::uint64_t>(*outcome.location)).c_str());
    outcome.offsets = list;
  } else {
    // The levels after the first were pointers inside the source emulator; under the target's
    // pointer only the first Offset, added last, still leads into console memory.
    outcome.location = number_in(offsets->FirstChildElement("Offset"));
    outcome.dropped_offsets = keep_first_offset(offsets);
    outcome.offsets = offsets;
  }
  set_lasting_text(entry.address, lasting_copy(pointer_expression));
  return outcome;
}

Entry_outcome rewrite_as_address(const Entry_parts& entry, Emulator* source,
                                 const std::function<std::string(std::int64_t)>& address_of) {
  // A pointer entry's first Offset already is the raw code; its Address text is never read.
  std::int64_t raw_code = 0;
  const XMLElement* offsets_left = nullptr;
  if (entry.offsets != nullptr) {
    raw_code = parse_hex(required_text(entry.offsets->FirstChildElement("Offset")));
    entry.entry->DeleteChild(entry.offsets);
    offsets_left = entry.entry->FirstChildElement("Offsets");  // a second list is never touched
  } else if (const Plain_raw_code plain = plain_raw_code(entry.address, source); plain.code) {
    raw_code = *plain.code;
  } else if (plain.refusal != Entry_outcome::none) {
    return Entry_outcome::refused_for(plain.refusal);
  } else {
    return Entry_outcome::left_as_is(Entry_outcome::symbol);
  }
  entry.address->SetText(address_of(raw_code).c_str());
  return {Entry_outcome::converted, raw_code, 0, offsets_left, Entry_outcome::none};
}

}  // namespace tabvox
