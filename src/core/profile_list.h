#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "emulator.h"

namespace tabvox {

// The first id a profile from a profiles file gets; the next ones count up in file order.
inline constexpr EMU_ID first_user_id = static_cast<EMU_ID>(MELONDS_093 + 1);

// Every profile the program knows: the catalogue's, in id order, then the user's with the ids
// 19, 20, ... The command line, the window and the browser page find profiles through it.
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

  // The profile whose id ("1", "19") or key (in any letter case) is `name`; nullptr when none is.
  Emulator* find(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<Emulator>> owned;
  std::vector<Emulator*> profiles;
};

// A user profile, not one of the catalogue's.
bool is_user_profile(const Emulator& profile);

}  // namespace tabvox
