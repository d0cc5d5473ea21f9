#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "emulator.h"

// The command line's names for the catalogue's profiles: the id, or a short lower-case key.
namespace tabvox::cli {

// "epsxe205" for EPSXE_205, and so on; one key per profile.
std::string_view profile_key(EMU_ID id);

// The profile named by an id ("1".."18") or a key (any letter case); nothing when neither.
std::optional<EMU_ID> find_profile(std::string_view name);

// One line per profile in id order, tab-separated: id, key, PSX|NDS, static|relative, "<name> <version>".
void print_profiles(std::ostream& out);

}  // namespace tabvox::cli
