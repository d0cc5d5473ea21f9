#include "emulator.h"

#include <tinyxml2.h>

#include <stdexcept>

#include "entry_rewrite.h"
#include "hex_number.h"

using tinyxml2::XMLElement;

namespace {

std::uint64_t console_memory_size(CONSOLE console) { return console == NDS ? 0x400000 : 0x200000; }

}  // namespace

Emulator::Emulator(EMU_ID id, const std::string& version, std::uint64_t address, const std::string& offset,
                   CONSOLE console, const std::string& name)
    : id(id), sid(std::to_string(static_cast<int>(id))), name(name), version(version), address(address),
      offset(offset), console(console), memory_size(console_memory_size(console)) {}

Emulator::Emulator(EMU_ID id, const std::string& version, std::uint64_t address, const std::string& offset,
                   CONSOLE console, const std::string& name, std::uint64_t module_base)
    : Emulator(id, version, address, offset, console, name) {
  this->module_base = module_base;
}

Emulator::~Emulator() = default;

std::int64_t Emulator::get_raw_code(const std::string& text, Emulator* source) {
  // Arithmetic wraps modulo 2^64, so it is done unsigned and read back as signed.
  const std::size_t plus = text.find('+');
  if (plus == std::string::npos) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(tabvox::parse_hex(text)) - source->address);
  }
  const auto number = static_cast<std::uint64_t>(tabvox::parse_hex(text.substr(plus + 1)));
  // Without a module base there is nothing to add the number to; guessing 0 would write a wrong address.
  if (!source->module_base) {
    throw std::invalid_argument("module-relative, but " + source->name + " " + source->version +
                                " has no fixed module address");
  }
  return static_cast<std::int64_t>(number + *source->module_base - source->address);
}

void Static_emulator::convert(XMLElement* entry, Emulator* source, MODE mode) {
  XMLElement* address = entry->FirstChildElement("Address");
  if (address == nullptr || tabvox::is_parent_relative(address)) return;
  XMLElement* offsets = entry->FirstChildElement("Offsets");

  if (mode == RELATIVE) {
    tabvox::rewrite_relative(entry, address, offsets, source, get_offset());
    return;
  }
  // A pointer entry's first Offset already is the raw code; its Address text is never read.
  const std::int64_t raw_code = offsets != nullptr
                                    ? tabvox::parse_hex(tabvox::required_text(offsets->FirstChildElement("Offset")))
                                    : tabvox::plain_raw_code(address, source);
  if (offsets != nullptr) entry->DeleteChild(offsets);
  address->SetText(tabvox::format_hex(static_cast<std::uint64_t>(raw_code) + get_address()).c_str());
}

void Relative_emulator::convert(XMLElement* entry, Emulator* source, MODE /*mode*/) {
  XMLElement* address = entry->FirstChildElement("Address");
  if (address == nullptr || tabvox::is_parent_relative(address)) return;
  tabvox::rewrite_relative(entry, address, entry->FirstChildElement("Offsets"), source, get_offset());
}
