#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "tabvox/emulator.h"

namespace tabvox {

// The first id a profile from a profiles file gets; the next ones count up in file order.
inline constexpr EMU_ID first_user_id = static_cast<EMU_ID>(last_catalogue_id + 1);

// Every profile the program knows: the catalogue's, in id order, then the user's with the ids
// 20, 21, ... The command line, the window and the browser page find profiles through it.
class Profile_list {
 public:
  // The catalogue only.
  Profile_list();
  // Throws std::invalid_argument naming a key that is already taken; the file reader refuses
  // such a file first, with the place in the file.
  explicit Profile_list(const std::vector<Profile_definition>& user_profiles);

  // All profiles, in id order; the list owns them.
  const std::vector<Emulator*>& all() const { return profiles; }
  // The profiles from the user's file, in file order.
  std::vector<Emulator*> user_profiles() const;

  // The profile whose id ("1", "20") or key (in any letter case) is `name`; nullptr when none is.
  // "any" names no profile of the list: there is one any-profile for each console (any_for).
  Emulator* find(std::string_view name) const;

  // The any-profile of the console: its tables find console memory in every emulator build of
  // the list that emulates it. Owned by the list, like its profiles; nullptr for a console none of
  // them emulates.
  Emulator* any_for(std::string_view console_name) const;

  // What a table's source is detected among: every profile and one any-profile, for the target's
  // console (for the first profile's console without a target; none for an any target). One is
  // enough, as every any-profile scores the same.
  std::vector<Emulator*> detection_candidates(const Emulator* target = nullptr) const;

 private:
  std::vector<std::unique_ptr<Emulator>> owned;
  std::vector<Emulator*> profiles;
  std::vector<std::unique_ptr<Emulator>> any_profiles;  // one per console, in the order the consoles first appear
};

// A user profile, not one of the catalogue's.
bool is_user_profile(const Emulator& profile);

}  // namespace tabvox
