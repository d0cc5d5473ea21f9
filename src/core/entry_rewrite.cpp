/*
 * Helpers that turn an entry's Address text into the target profile's pointer form. required_text
 * and is_parent_relative read the text, plain_raw_code turns it into a raw code through the source
 * Emulator, and rewrite_relative writes the results back into the entry.
 */
#include "entry_rewrite.h"

#include <tinyxml2.h>

#include <stdexcept>

#include "emulator.h"
#include "hex_number.h"

namespace tabvox {

using tinyxml2::XMLElement;

std::string required_text(const XMLElement* element) {
  const char* text = element != nullptr ? element->GetText() : nullptr;
  if (text == nullptr) throw std::logic_error("basic_string::_M_construct null not valid");
  return text;
}

bool is_parent_relative(const XMLElement* address) {
  const char* text = address->GetText();
  if (text == nullptr) return false;
  while (is_blank(*text)) ++text;
  // Only the first non-blank character counts: "  +10" is relative, "base+10" is not.
  return *text == '+' || *text == '-';
}

std::int64_t plain_raw_code(const XMLElement* address, Emulator* source) {
  const std::string text = required_text(address);
  // "[base+4]+10" reads memory at run time; no arithmetic on the text can reproduce that.
  if (text.find_first_of("[]") != std::string::npos) {
    throw std::invalid_argument("a pointer dereference, which cannot be converted");
  }
  return Emulator::get_raw_code(text, source);
}

void rewrite_relative(XMLElement* entry, XMLElement* address, const XMLElement* offsets, Emulator* source,
                      const std::string& pointer_expression) {
  if (offsets == nullptr) {
    // Computed before the entry is first changed, so a throw here leaves the entry untouched.
    const std::int64_t raw_code = plain_raw_code(address, source);
    XMLElement* offset = entry->InsertNewChildElement("Offsets")->InsertNewChildElement("Offset");
    // The cast keeps a negative code's 64-bit pattern for formatting.
    offset->SetText(format_hex(static_cast<std::uint64_t>(raw_code)).c_str());
  }
  address->SetText(pointer_expression.c_str());
}

}  // namespace tabvox
