/*
 * Builds the catalogue's profiles from EPSXE_205 through MELONDS_093, then one profile per user
 * definition with ids counting up from first_user_id, and keeps plain pointers beside the owning
 * ones for all() and find().
 */
#include "profile_list.h"

#include <charconv>
#include <stdexcept>

#include "address_text.h"

namespace tabvox {

Profile_list::Profile_list() : Profile_list(std::vector<Profile_definition>{}) {}

Profile_list::Profile_list(const std::vector<Profile_definition>& user_profiles) {
  for (int id = EPSXE_205; id <= MELONDS_093; ++id) owned.emplace_back(Emulator::get_instance(static_cast<EMU_ID>(id)));
  int id = first_user_id;
  for (const Profile_definition& definition : user_profiles) {
    for (const auto& profile : owned) {
      // Checks against every profile made so far, earlier user profiles included, so a repeated
      // key is refused before its profile is made.
      if (profile->get_key() == definition.key) throw std::invalid_argument("duplicate profile key " + definition.key);
    }
    owned.emplace_back(make_profile(static_cast<EMU_ID>(id++), definition));
  }
  for (const auto& profile : owned) profiles.push_back(profile.get());
}

std::vector<Emulator*> Profile_list::user_profiles() const {
  return {profiles.begin() + (first_user_id - 1), profiles.end()};
}

Emulator* Profile_list::find(std::string_view name) const {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  // "20" counts as a number; "20abc" and "epsxe205" are compared as keys; a number too large to
  // parse matches no profile.
  const bool is_number = !name.empty() && error != std::errc::invalid_argument && end == name.data() + name.size();
  for (Emulator* profile : profiles) {
    if (is_number ? error == std::errc() && profile->get_id() == static_cast<EMU_ID>(number)
                  : equal_ignoring_case(profile->get_key(), name)) {
      return profile;
    }
  }
  return nullptr;
}

bool is_user_profile(const Emulator& profile) { return profile.get_id() >= first_user_id; }

}  // namespace tabvox
