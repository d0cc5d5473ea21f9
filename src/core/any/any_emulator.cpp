#include "any/any_emulator.h"

#include <tinyxml2.h>

#include "any/console_memory_finder.h"
#include "any/finder_entry.h"
#include "rewrite/entry_rewrite.h"
#include "text/console_ram_text.h"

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

}  // namespace

Any_emulator::Any_emulator(const std::string& console_name, std::vector<const Emulator*> profiles)
    : Emulator(any_id, any_definition(console_name, profiles)), profiles(std::move(profiles)) {}

Entry_outcome Any_emulator::rewrite(const Entry_parts& entry, Emulator* source, MODE /*mode*/) {
  if (const auto kept = kept_as_is(entry.address, entry.offsets, *source)) return *kept;
  return rewrite_as_address(entry, source, console_ram_address);
}

void Any_emulator::remove_own_entries(tinyxml2::XMLDocument& document) const { remove_finder_entries(document); }

void Any_emulator::add_own_entries(tinyxml2::XMLDocument& document) const {
  insert_finder_entry(document, finder_assembler_script(get_console_name(), profiles));
}

bool is_any_profile(const Emulator& profile) { return profile.finds_console_memory(); }

}  // namespace tabvox
