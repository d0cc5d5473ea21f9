/*
 * Builds the list of every profile: the catalogue's are made first in id order, then each user
 * definition gets the next id after a key check against everything already owned. The list then
 * makes one Any_emulator per console, grouping every profile of that console. find reads a name as
 * an id when it is all digits and as a key otherwise. detection_candidates adds the fitting
 * Any_emulator to the ordinary profiles.
 */
#include "tabvox/profile_list.h"

#include <charconv>
#include <stdexcept>

#include "any/any_emulator.h"
#include "text/address_text.h"

namespace tabvox {

Profile_list::Profile_list() : Profile_list(std::vector<Profile_definition>{}) {}

Profile_list::Profile_list(const std::vector<Profile_definition>& user_profiles) {
  for (int id = EPSXE_205; id <= last_catalogue_id; ++id) owned.emplace_back(Emulator::get_instance(static_cast<EMU_ID>(id)));
  // Carries on from the catalogue's last id, so with first_user_id 19 the first user definition
  // gets id 19 and the second 20.
  int id = first_user_id;
  for (const Profile_definition& definition : user_profiles) {
    // The check covers the catalogue's keys and the user profiles already added, so a key repeated
    // within the file is refused here too.
    for (const auto& profile : owned) {
      if (profile->get_key() == definition.key) throw std::invalid_argument("duplicate profile key " + definition.key);
    }
    owned.emplace_back(make_profile(static_cast<EMU_ID>(id++), definition));
  }
  // Filled only after every profile is made, because the grouping below walks the complete list.
  for (const auto& profile : owned) profiles.push_back(profile.get());
  for (const Emulator* profile : profiles) {
    // A console that already has its Any_emulator is skipped, so each console gets exactly one,
    // whichever of its profiles comes first.
    if (any_for(profile->get_console_name()) != nullptr) continue;
    std::vector<const Emulator*> same_console;
    for (const Emulator* other : profiles) {
      if (other->same_console(*profile)) same_console.push_back(other);
    }
    any_profiles.push_back(std::make_unique<Any_emulator>(profile->get_console_name(), std::move(same_console)));
  }
}

std::vector<Emulator*> Profile_list::user_profiles() const {
  // The ids run in list order, so with first_user_id 19 the user profiles start at index 18.
  return {profiles.begin() + (first_user_id - 1), profiles.end()};
}

Emulator* Profile_list::find(std::string_view name) const {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  // Input that is out of range still counts as a number, so "99999999999" matches no id and yields
  // nullptr; it is not tried as a key. "12ab" does not use up all the text, so it is compared as a
  // key.
  const bool is_number = !name.empty() && error != std::errc::invalid_argument && end == name.data() + name.size();
  for (Emulator* profile : profiles) {
    if (is_number ? error == std::errc() && profile->get_id() == static_cast<EMU_ID>(number)
                  : equal_ignoring_case(profile->get_key(), name)) {
      return profile;
    }
  }
  return nullptr;
}

Emulator* Profile_list::any_for(std::string_view console_name) const {
  for (const auto& any : any_profiles) {
    if (any->get_console_name() == console_name) return any.get();
  }
  return nullptr;
}

std::vector<Emulator*> Profile_list::detection_candidates(const Emulator* target) const {
  std::vector<Emulator*> candidates = profiles;
  if (target == nullptr) {
    // With no target, only the first Any_emulator is added: the one for the console of the first
    // profile in the list.
    candidates.push_back(any_profiles.front().get());
  } else if (!is_any_profile(*target)) {
    if (Emulator* any = any_for(target->get_console_name())) candidates.push_back(any);
  }
  return candidates;
}

bool is_user_profile(const Emulator& profile) { return profile.get_id() >= first_user_id; }

}  // namespace tabvox
