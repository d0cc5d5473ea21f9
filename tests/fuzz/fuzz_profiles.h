#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "convert/base_manager.h"
#include "tabvox/profile_list.h"

namespace tabvox::fuzzing {

// The whole catalogue, made once per fuzzing process.
inline const std::vector<std::unique_ptr<Emulator>>& catalogue() {
  static const std::vector<std::unique_ptr<Emulator>> profiles = [] {
    std::vector<std::unique_ptr<Emulator>> all;
    for (Emulator* profile : Base_manager::get_all_emulator()) all.emplace_back(profile);
    return all;
  }();
  return profiles;
}

inline Emulator* profile_from(std::uint8_t byte) { return catalogue()[byte % catalogue().size()].get(); }

// The any-profile of the console, made once per fuzzing process.
inline Emulator* any_profile_of(const Emulator& profile) {
  static const Profile_list list;
  return list.any_for(profile.get_console_name());
}

// A profile of the same console as `source`, or its any-profile, so that the walk gets past its
// console check.
inline Emulator* partner_from(std::uint8_t byte, const Emulator& source) {
  std::vector<Emulator*> same_console;
  for (const auto& profile : catalogue()) {
    if (profile->get_console() == source.get_console()) same_console.push_back(profile.get());
  }
  same_console.push_back(any_profile_of(source));
  return same_console[byte % same_console.size()];
}

}  // namespace tabvox::fuzzing
