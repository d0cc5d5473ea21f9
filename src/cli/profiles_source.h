#pragma once

#include <filesystem>

#include "profiles/profile_list.h"

namespace tabvox::cli {

// The catalogue and the profiles of `path` (--profiles), or of the default file (from the
// environment) when `path` is empty and that file exists. Throws tabvox::Profiles_file_error for
// a file that cannot be read or is refused.
Profile_list load_profile_list(const std::filesystem::path& path);

}  // namespace tabvox::cli
