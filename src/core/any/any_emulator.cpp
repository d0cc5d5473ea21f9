#include "any/any_emulator.h"

#include <tinyxml2.h>

#include "any/console_memory_finder.h"
#include "any/finder_entry.h"
#include "rewrite/entry_rewrite.h"
#include "text/console_ram_text.h"
#include "text/hex_number.h"

namespace tabvox {

namespace {

Profile_definition any_definition(const std::string& console_name, const std::vector<const Emulator*>& profiles) {
  Profile_definition definition;
  definition.key = any_key;
  definition.name = any_name;
  definition.version = any_version;
  definition.console = console_name;
  // A console Tabvox does not know itself has its size from the user's profiles.
  if (!profiles.empty()) definition.memory_size = profiles.front()->get_memory_size();
  return definition;
}

// An entry of a table for any emulator that is refreshed: it already is what it must be, and
// stays as it is. It is read as a conversion from any reads it, for the report: a pointer
// entry's first Offset is its place, a plain entry's consoleRAM terms, and an entry written for
// one emulator fails as it would there.
Entry_outcome read_in_place(const Entry_parts& entry, Emulator* source) {
  if (entry.offsets != nullptr) {
    return {Entry_outcome::converted, parse_hex(required_text(entry.offsets->FirstChildElement("Offset"))), 0,
            entry.offsets};
  }
  const Plain_raw_code plain = plain_raw_code(entry.address, source);
  if (plain.code) return {Entry_outcome::converted, *plain.code, 0, nullptr};
  if (plain.refusal != Entry_outcome::none) return Entry_outcome::refused_for(plain.refusal);
  return Entry_outcome::left_as_is(Entry_outcome::symbol);
}

}  // namespace

Any_emulator::Any_emulator(const std::string& console_name, std::vector<const Emulator*> profiles)
    : Emulator(any_id, any_definition(console_name, profiles)), profiles(std::move(profiles)) {}

Entry_outcome Any_emulator::rewrite(const Entry_parts& entry, Emulator* source, MODE /*mode*/) {
  if (const auto kept = kept_as_is(entry.address, entry.offsets, *source)) return *kept;
  if (is_any_profile(*source)) return read_in_place(entry, source);
  return rewrite_as_address(entry, source, console_ram_address);
}

void Any_emulator::remove_own_entries(tinyxml2::XMLDocument& document) const {
  remove_finder_entries(document);
  remove_saved_console_ram(document);
}

void Any_emulator::add_own_entries(tinyxml2::XMLDocument& document) const {
  insert_finder_entry(document, finder_assembler_script(get_console_name(), profiles));
}

bool is_any_profile(const Emulator& profile) { return profile.finds_console_memory(); }

}  // namespace tabvox
