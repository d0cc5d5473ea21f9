#pragma once

#include <string>

#include "profile_list.h"

namespace tabvox::cli {

// Where the user's profiles file is looked for when --profiles is not given:
// $XDG_CONFIG_HOME/tabvox/profiles.toml, else ~/.config/tabvox/profiles.toml; empty when
// neither variable gives a place.
std::string default_profiles_path();

// The catalogue and the profiles of `path` (--profiles), or of the default file when `path` is
// empty and that file exists. Throws tabvox::Profiles_file_error for a file that cannot be read
// or is refused.
Profile_list load_profile_list(const std::string& path);

}  // namespace tabvox::cli
