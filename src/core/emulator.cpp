/*
 * Builds emulator profiles from a Profile_definition and rewrites a table entry's Address for a
 * target profile. The constructors that take separate fields fill in a definition and delegate to
 * the definition constructor. They derive the key from the id and mark a fixed address exactly
 * when a module base is given. make_profile picks Static_emulator for a fixed-address definition
 * and Relative_emulator otherwise. get_raw_code turns an address text into an offset from the
 * source's base address. The two convert methods use that offset, or the relative rewrite, to
 * write the target's form.
 */
#include "emulator.h"

#include <tinyxml2.h>

#include <stdexcept>

#include "entry_rewrite.h"
#include "hex_number.h"

using tinyxml2::XMLElement;

namespace {

const char* console_name_of(CONSOLE console) {
  switch (console) {
    case PSX:
      return tabvox::psx_console_name;
    case NDS:
      return tabvox::nds_console_name;
    case OTHER_CONSOLE:
      break;
  }
  return "";
}

CONSOLE console_of(const std::string& name) {
  if (name == tabvox::psx_console_name) return PSX;
  if (name == tabvox::nds_console_name) return NDS;
  return OTHER_CONSOLE;
}

tabvox::Profile_definition definition_of(EMU_ID id, const std::string& version, std::uint64_t address,
                                         const std::string& offset, CONSOLE console, const std::string& name,
                                         std::optional<std::uint64_t> module_base) {
  tabvox::Profile_definition definition;
  definition.key = tabvox::catalogue_key(id);
  definition.name = name;
  definition.version = version;
  definition.console = console_name_of(console);
  definition.fixed_address = module_base.has_value();
  definition.address = address;
  definition.module_base = module_base;
  definition.pointer = offset;
  return definition;
}

}  // namespace

namespace tabvox {

std::uint64_t known_console_memory_size(const std::string& console) {
  if (console == psx_console_name) return 0x200000;
  if (console == nds_console_name) return 0x400000;
  // Any other console name gives 0. The constructor reads the definition's own memory_size only
  // when the console maps to OTHER_CONSOLE.
  return 0;
}

Emulator* make_profile(EMU_ID id, const Profile_definition& definition) {
  if (definition.fixed_address) return new Static_emulator(id, definition);
  return new Relative_emulator(id, definition);
}

}  // namespace tabvox

Emulator::Emulator(EMU_ID id, const std::string& version, std::uint64_t address, const std::string& offset,
                   CONSOLE console, const std::string& name)
    : Emulator(id, definition_of(id, version, address, offset, console, name, std::nullopt)) {}

Emulator::Emulator(EMU_ID id, const std::string& version, std::uint64_t address, const std::string& offset,
                   CONSOLE console, const std::string& name, std::uint64_t module_base)
    : Emulator(id, definition_of(id, version, address, offset, console, name, module_base)) {}

// The module base is kept only for a fixed-address definition, so a relative profile never has
// one, even if its definition carries a value.
Emulator::Emulator(EMU_ID id, const tabvox::Profile_definition& definition)
    : id(id), sid(std::to_string(static_cast<int>(id))), key(definition.key), name(definition.name),
      version(definition.version), address(definition.address), offset(definition.pointer),
      console(console_of(definition.console)), console_name(definition.console),
      memory_size(console == OTHER_CONSOLE ? definition.memory_size
                                           : tabvox::known_console_memory_size(definition.console)) {
  if (definition.fixed_address) module_base = definition.module_base;
}

Emulator::~Emulator() = default;

std::int64_t Emulator::get_raw_code(const std::string& text, Emulator* source) {
  // Arithmetic wraps modulo 2^64, so it is done unsigned and read back as signed.
  const std::size_t plus = text.find('+');
  if (plus == std::string::npos) {
    // Example: source address 0xA579A0 and text "A589A0" give 0x1000. A text below the source
    // address wraps and reads back as a negative code.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(tabvox::parse_hex(text)) - source->address);
  }
  // Everything after the first '+' is read as the number; the text before it is not examined here.
  const auto number = static_cast<std::uint64_t>(tabvox::parse_hex(text.substr(plus + 1)));
  // Without a module base there is nothing to add the number to; guessing 0 would write a wrong address.
  if (!source->module_base) {
    throw std::invalid_argument("module-relative, but " + source->name + " " + source->version +
                                " has no fixed module address");
  }
  // Example: number 0x658000, module base 0x400000 and address 0xA579A0 give 0x660.
  return static_cast<std::int64_t>(number + *source->module_base - source->address);
}

void Static_emulator::convert(XMLElement* entry, Emulator* source, MODE mode) {
  XMLElement* address = entry->FirstChildElement("Address");
  if (address == nullptr || tabvox::is_parent_relative(address)) return;
  XMLElement* offsets = entry->FirstChildElement("Offsets");

  // In RELATIVE mode even a static target gets the relative form from rewrite_relative. Every
  // other mode writes an absolute address below.
  if (mode == RELATIVE) {
    tabvox::rewrite_relative(entry, address, offsets, source, get_offset());
    return;
  }
  // A pointer entry's first Offset already is the raw code; its Address text is never read.
  const std::int64_t raw_code = offsets != nullptr
                                    ? tabvox::parse_hex(tabvox::required_text(offsets->FirstChildElement("Offset")))
                                    : tabvox::plain_raw_code(address, source);
  // The Offsets are removed because the raw code plus the target's address now names the place
  // directly, which leaves the entry a plain address.
  if (offsets != nullptr) entry->DeleteChild(offsets);
  // Example: raw code 0x1000 and target address 0xD12020 give 0xD13020.
  address->SetText(tabvox::format_hex(static_cast<std::uint64_t>(raw_code) + get_address()).c_str());
}

void Relative_emulator::convert(XMLElement* entry, Emulator* source, MODE /*mode*/) {
  XMLElement* address = entry->FirstChildElement("Address");
  // The mode is ignored: a relative profile always receives the relative form, and entries with no
  // Address or a parent-relative one stay as they are.
  if (address == nullptr || tabvox::is_parent_relative(address)) return;
  tabvox::rewrite_relative(entry, address, entry->FirstChildElement("Offsets"), source, get_offset());
}
