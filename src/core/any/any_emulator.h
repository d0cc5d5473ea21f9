#pragma once

#include <string>
#include <vector>

#include "emulator/entry_outcome.h"
#include "table/entry_parts.h"
#include "tabvox/emulator.h"

namespace tabvox {

// The target `any` of one console: every entry is written against consoleRAM, a symbol that an
// entry added at the top of the table registers when it is ticked, by finding console memory in
// whichever emulator build of the console is running. As a source it reads such tables back. As
// both it refreshes such a table: the finder entry is replaced by the current one, a consoleRAM
// symbol an older finder had saved goes, and the entries stay as they are.
class Any_emulator : public Emulator {
 public:
  // `profiles`: every profile of the console the finder knows, in id order; borrowed, they must
  // outlive this profile.
  Any_emulator(const std::string& console_name, std::vector<const Emulator*> profiles);

  tabvox::Entry_outcome rewrite(const tabvox::Entry_parts& entry, Emulator* source, MODE mode) override;
  bool is_static() const override { return false; }
  bool finds_console_memory() const override { return true; }
  bool reads_first_offset(MODE /*mode*/) const override { return true; }
  // Removes the finder entries, which the target adds for its own emulators when it needs one,
  // and a saved consoleRAM symbol, which no table should hold.
  void remove_own_entries(tinyxml2::XMLDocument& document) const override;
  // Adds the finder entry at the top of the table.
  void add_own_entries(tinyxml2::XMLDocument& document) const override;

  const std::vector<const Emulator*>& finder_profiles() const { return profiles; }

 private:
  std::vector<const Emulator*> profiles;
};

// The profile is the any kind: a table for it runs in every emulator of its console.
bool is_any_profile(const Emulator& profile);

}  // namespace tabvox
