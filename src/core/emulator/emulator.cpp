/*
 * Builds emulator profiles from a Profile_definition and reads address texts into raw codes
 * relative to a source profile. The field-by-field constructors fill in a definition and delegate
 * to the definition constructor, treating a given module base as a fixed address. make_profile
 * picks the static or relative kind from that flag. get_raw_code accepts a plain number, a number
 * plus a number, or a name plus a number, each optionally followed by further terms. It always
 * subtracts the source's base address from the result.
 */
#include "tabvox/emulator.h"

#include <tinyxml2.h>

#include <stdexcept>
#include <string_view>

#include "text/address_text.h"
#include "text/hex_number.h"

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

// memory_size comes from the known sizes for the named consoles, and from the definition only for
// any other console. A module base is stored only when the definition has a fixed address.
Emulator::Emulator(EMU_ID id, const tabvox::Profile_definition& definition)
    : id(id), sid(std::to_string(static_cast<int>(id))), key(definition.key), name(definition.name),
      version(definition.version), address(definition.address), offset(definition.pointer),
      console(console_of(definition.console)), console_name(definition.console),
      memory_size(console == OTHER_CONSOLE ? definition.memory_size
                                           : tabvox::known_console_memory_size(definition.console)) {
  if (definition.fixed_address) module_base = definition.module_base;
}

Emulator::~Emulator() = default;

// The base profile has no entries of its own, so both hooks leave the document unchanged.
void Emulator::remove_own_entries(tinyxml2::XMLDocument& /*document*/) const {}
void Emulator::add_own_entries(tinyxml2::XMLDocument& /*document*/) const {}

std::int64_t Emulator::get_raw_code(const std::string& text, Emulator* source) {
  // Arithmetic wraps modulo 2^64, so it is done unsigned and read back as signed.
  const std::size_t plus = text.find('+');
  std::size_t used = 0;
  if (plus == std::string::npos) {
    const auto number = static_cast<std::uint64_t>(tabvox::parse_hex(text, &used));
    // Whatever follows the leading hex number is added through sum_of_terms. Example: "A589A0"
    // alone, against address 0xA579A0, gives 0x1000.
    return static_cast<std::int64_t>(number + tabvox::sum_of_terms(std::string_view(text).substr(used)) - source->address);
  }
  const std::string_view after_plus = std::string_view(text).substr(plus + 1);
  const auto number = static_cast<std::uint64_t>(tabvox::parse_hex(after_plus, &used));
  const std::string_view base = tabvox::address_base(text);
  // A number before the '+' is an address in the process: no module base is needed.
  if (tabvox::is_hex_number(base)) {
    const auto start = static_cast<std::uint64_t>(tabvox::parse_hex(base));
    return static_cast<std::int64_t>(start + number + tabvox::sum_of_terms(after_plus.substr(used)) - source->address);
  }
  // Without a module base there is nothing to add the number to; guessing 0 would write a wrong address.
  if (!source->module_base) {
    throw std::invalid_argument("module-relative, but " + source->name + " " + source->version +
                                " has no fixed module address");
  }
  // Extra terms after the number are added only when the base is a module name. Any other base
  // that is not a number contributes just its first number.
  const std::uint64_t terms = tabvox::is_module_name(base) ? tabvox::sum_of_terms(after_plus.substr(used)) : 0;
  // Example: number 0x658000, no terms, module base 0x400000 and address 0xA579A0 give 0x660.
  return static_cast<std::int64_t>(number + terms + *source->module_base - source->address);
}
