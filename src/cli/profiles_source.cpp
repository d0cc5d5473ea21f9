/*
 * Loads the profile list for the command line. A path given with --profiles must be readable,
 * while the default file found through the environment is optional.
 */
#include "profiles_source.h"

#include <cstdlib>

#include "profiles/profiles_file.h"
#include "table/table_file.h"
#include "text/path_text.h"

namespace tabvox::cli {

namespace {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
  std::string bytes;
  // read_file reports failure as a non-empty problem text, which becomes a Profiles_file_error
  // naming the file.
  if (std::string problem = read_file(path, bytes); !problem.empty()) {
    throw Profiles_file_error(path_text(path) + ": cannot be read: " + problem);
  }
  return bytes;
}

}  // namespace

Profile_list load_profile_list(const fs::path& path) {
  fs::path file = path;
  if (file.empty()) {
    file = path_from_text(default_profiles_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
    std::error_code failed;
    // A default file that is missing, or whose existence cannot be checked, leaves only the
    // catalogue and raises no error.
    if (file.empty() || !fs::exists(file, failed)) return Profile_list();
  }
  return Profile_list(read_profiles_file(file_bytes(file), path_text(file)));
}

}  // namespace tabvox::cli
