/*
 * Works out what converting each entry of an XML cheat table from one emulator's memory layout to
 * another's should produce, so that real tables can be checked against it. entries_of flattens the
 * table's CheatEntry elements in document order, as_found records an entry's Address and Offsets
 * texts as they stand, and converted rewrites them. The raw code of a location is its address less
 * the source layout's memory start, found either from a pointer path's first offset or from an
 * address built from a module, number or symbol base plus terms. That code is then written out as
 * the target's pointer with one offset, or as an absolute hex address at the target's memory
 * start.
 */
#include "expected_conversion.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace tabvox::expected {

namespace {

using tinyxml2::XMLElement;

// A null element and an element without text both give nullopt.
std::optional<std::string> text_of(const XMLElement* element) {
  const char* text = element != nullptr ? element->GetText() : nullptr;
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// All-blank text trims to "", which keeps find_last_not_of from being used with npos.
std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// std::stoll in base 16, except that a "0x" without a digit after it is no number.
std::optional<std::int64_t> number(const std::string& text, std::size_t* used = nullptr) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // std::stoll would read "0x" as 0 and stop at the 'x', so "0x" and "0xZ" are refused here;
  // `used` counts from the start of the text, leading blanks and sign included.
  if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
    if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) return std::nullopt;
  }
  try {
    std::size_t end = 0;
    const long long value = std::stoll(text, &end, 16);
    if (used != nullptr) *used = end;
    return value;
  } catch (const std::logic_error&) {
    return std::nullopt;
  }
}

// Upper-case digits without a prefix, so 0xD12020 prints as "D12020"; 24 bytes hold the 16 digits
// of any 64-bit value.
std::string hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

enum class Base { none, module, number, symbol };

// A name ending in ".exe" or ".dll" in any case is a module; all hex digits after an optional "0x"
// is a number; "0x" alone and anything else is a symbol. So "mGBA.exe" is a module, "400000" a
// number, "RAM" a symbol, and "BEEF" a number rather than a symbol.
Base base_kind(const std::string& base) {
  if (base.empty()) return Base::none;
  const std::string name = lower(base);
  if (name.size() >= 4 && (name.ends_with(".exe") || name.ends_with(".dll"))) return Base::module;
  std::size_t digits = name.starts_with("0x") ? 2 : 0;
  if (digits == name.size()) return Base::symbol;
  for (; digits < name.size(); ++digits) {
    if (!std::isxdigit(static_cast<unsigned char>(name[digits]))) return Base::symbol;
  }
  return Base::number;
}

bool name_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Letters, digits and '_', starting with a letter or '_', and not a hexadecimal number.
bool is_name(const std::string& text) {
  // Names made only of hex digits, such as "DEAD", are rejected by the final base_kind check.
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) != 0) return false;
  for (char c : text) {
    if (!name_character(c)) return false;
  }
  return base_kind(text) == Base::symbol;
}

// A text without '+' whose leading name (after blanks and an opening quote) is a symbol's.
bool bare_symbol(const std::string& text) {
  // For "\"RAM\"" the blanks and opening quote are dropped, the leading name "RAM" is taken and it
  // counts as a symbol.
  if (text.find('+') != std::string::npos) return false;
  std::string rest = trim(text);
  if (!rest.empty() && rest.front() == '"') rest.erase(0, 1);
  std::size_t end = 0;
  while (end < rest.size() && name_character(rest[end])) ++end;
  return is_name(rest.substr(0, end));
}

std::string unquoted_base(const std::string& text) {
  // The text before the first '+' (the whole text when there is none), trimmed and with one
  // surrounding pair of double quotes removed.
  std::string base = trim(text.substr(0, text.find('+')));
  if (base.size() >= 2 && base.front() == '"' && base.back() == '"') base = base.substr(1, base.size() - 2);
  return base;
}

// The "+N" and "-N" terms of `rest`, added to `sum`; nothing when an operator has no number.
std::optional<std::uint64_t> add_terms(std::string rest, std::uint64_t sum) {
  // Each term is read as hex and the sum wraps modulo 2^64; trace "+10-4" on 0x100: "10" is read
  // with used = 2, giving 0x110, then "-4" gives 0x10C, and the empty rest returns it.
  for (;;) {
    const std::string term = trim(rest);
    if (term.empty() || (term[0] != '+' && term[0] != '-')) return sum;
    std::size_t used = 0;
    const auto value = number(term.substr(1), &used);
    if (!value) return std::nullopt;
    sum = term[0] == '+' ? sum + static_cast<std::uint64_t>(*value) : sum - static_cast<std::uint64_t>(*value);
    rest = term.substr(1 + used);
  }
}

// The raw code of a plain entry's Address text, or nothing when it is no address that can be read.
std::optional<std::int64_t> raw_code(const std::string& text, const Layout& source) {
  // Without a '+' the text is a number with optional terms, and the raw code is that sum less
  // source.memory.
  const std::size_t plus = text.find('+');
  if (plus == std::string::npos) {
    std::size_t used = 0;
    const auto value = number(text, &used);
    if (!value) return std::nullopt;
    const auto sum = add_terms(text.substr(used), static_cast<std::uint64_t>(*value));
    if (!sum) return std::nullopt;
    return static_cast<std::int64_t>(*sum - source.memory);
  }
  const std::string base = unquoted_base(text);
  const Base kind = base_kind(base);

  std::string rest = text.substr(plus + 1);
  std::size_t used = 0;
  const auto first = number(rest, &used);
  if (!first) return std::nullopt;
  std::uint64_t sum = static_cast<std::uint64_t>(*first);
  // Only module and number bases take further terms; a symbol base keeps only the first offset.
  if (kind == Base::module || kind == Base::number) {
    const auto terms = add_terms(rest.substr(used), sum);
    if (!terms) return std::nullopt;
    sum = *terms;
  }
  // A number base is an address in itself: base plus offsets, less source.memory.
  if (kind == Base::number) {
    const auto start = number(base);
    if (!start) return std::nullopt;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(*start) + sum - source.memory);
  }
  // A module or symbol base is taken to sit at the source's module_base, and with none known the
  // code cannot be found.
  if (!source.module_base) return std::nullopt;
  return static_cast<std::int64_t>(sum + *source.module_base - source.memory);
}

std::vector<std::string> offset_texts(const XMLElement* offsets) {
  std::vector<std::string> texts;
  if (offsets == nullptr) return texts;
  for (const XMLElement* offset = offsets->FirstChildElement("Offset"); offset != nullptr;
       offset = offset->NextSiblingElement("Offset")) {
    texts.push_back(text_of(offset).value_or(""));
  }
  return texts;
}

// Depth first, each entry before the entries nested under it, so the output follows document
// order.
void collect(const XMLElement* list, std::vector<const XMLElement*>& out) {
  if (list == nullptr) return;
  for (const XMLElement* entry = list->FirstChildElement("CheatEntry"); entry != nullptr;
       entry = entry->NextSiblingElement()) {
    out.push_back(entry);
    collect(entry->FirstChildElement("CheatEntries"), out);
  }
}

}  // namespace

// The line is the element's line in the XML; a missing Address gives nullopt and missing Offsets
// an empty list.
Entry as_found(const XMLElement& entry) {
  Entry found;
  found.line = entry.GetLineNum();
  found.address = text_of(entry.FirstChildElement("Address"));
  found.offsets = offset_texts(entry.FirstChildElement("Offsets"));
  return found;
}

// Every early return hands back the entry as found with its fate untouched, so only converted or
// failed entries change. An Address starting with '+' or '-' is left as it is, since it is
// relative to something else.
Entry converted(const XMLElement& entry, const Layout& source, const Layout& target, bool relative_output) {
  Entry result = as_found(entry);
  const XMLElement* address = entry.FirstChildElement("Address");
  const XMLElement* offsets = entry.FirstChildElement("Offsets");
  const std::string text = trim(result.address.value_or(""));
  if (address == nullptr || text.starts_with('+') || text.starts_with('-')) return result;
  // A target that is not fixed can only take relative output, whatever the caller asks.
  const bool output_relative = relative_output || !target.fixed;

  if (offsets != nullptr) {
    // A path from one of the table's own symbols stays; the source's own pointer is no symbol.
    const bool on_symbol = text.find('+') == std::string::npos ? bare_symbol(text) : is_name(unquoted_base(text));
    if (on_symbol && *result.address != source.pointer) return result;
    const std::vector<std::string> path = offset_texts(offsets);
    // The path's first offset is the raw code of the location; a missing or unreadable first
    // offset leaves `first` empty.
    const std::optional<std::int64_t> first = path.empty() ? std::nullopt : number(path.front());
    if (!output_relative) {
      // The comma operator sets the fate and then returns the entry, so a fixed target with no
      // readable first offset fails.
      if (!first) return result.fate = Fate::failed, result;
      result.address = hex(static_cast<std::uint64_t>(*first) + target.memory);
      result.offsets.clear();
    } else {
      result.address = target.pointer;
      // Only the first offset is kept, on the target's own pointer.
      if (!path.empty()) result.offsets = {path.front()};
    }
    result.location = first;
    result.fate = Fate::converted;
    return result;
  }

  // Text with brackets, or an Address element without text, is marked failed.
  if (!result.address || text.find_first_of("[]") != std::string::npos) return result.fate = Fate::failed, result;
  // Symbol-based addresses are only flagged, with no fate set and no rewrite.
  const bool symbol_base = text.find('+') != std::string::npos && base_kind(unquoted_base(text)) == Base::symbol;
  if (symbol_base || bare_symbol(text)) {
    result.symbol_based = true;
    return result;
  }
  const std::optional<std::int64_t> raw = raw_code(*result.address, source);
  if (!raw) return result.fate = Fate::failed, result;
  if (output_relative) {
    result.address = target.pointer;
    // For example, raw 0x12345 becomes the target pointer with the single offset "12345".
    result.offsets = {hex(static_cast<std::uint64_t>(*raw))};
  } else {
    result.address = hex(static_cast<std::uint64_t>(*raw) + target.memory);
  }
  result.location = raw;
  result.fate = Fate::converted;
  return result;
}

// A null table, or one without CheatEntries, gives an empty list.
std::vector<const XMLElement*> entries_of(const XMLElement* table) {
  std::vector<const XMLElement*> entries;
  if (table != nullptr) collect(table->FirstChildElement("CheatEntries"), entries);
  return entries;
}

}  // namespace tabvox::expected
