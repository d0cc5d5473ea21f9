#pragma once

#include <optional>

#include "table/loaded_table.h"
#include "tabvox/emulator.h"
#include "tabvox/problem.h"
#include "tabvox/profile_list.h"

// A table for any emulator refreshed, any to any: converted with the any-profile of its console
// as both source and target, its finder entry is replaced by the current one, a consoleRAM
// symbol an older finder had saved with it goes, and nothing else changes.
namespace tabvox {

struct Refresh_profile {
  Emulator* profile = nullptr;         // the any-profile of the table's console
  std::optional<Problem> problem;  // why there is none
};

// The profile to refresh `table` with: the any-profile of `profiles` for the console its finder
// entry was written for. A table that was not read fails as loading it failed; one without a
// finder entry naming a console, or of a console none of `profiles` emulates, fails at the
// convert stage, naming the table.
Refresh_profile refresh_profile(const Loaded_table& table, const Profile_list& profiles);

}  // namespace tabvox
