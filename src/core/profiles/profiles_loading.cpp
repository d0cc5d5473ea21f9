/*
 * Loads the user's profiles, from a path or from bytes already in memory, into a Profile_list. Any
 * read or parse failure is returned as a Problem at the load stage, never as an exception.
 */
#include <string>
#include <system_error>

#include "table/table_file.h"
#include "tabvox/path_text.h"
#include "tabvox/profiles_file.h"

namespace tabvox {

Profiles_loaded load_profiles(const std::filesystem::path& file, bool may_be_missing) {
  std::error_code failed;
  // With the error_code overload, a failing existence check does not throw: it counts as a missing
  // file, and a missing file gives an empty result when that is allowed.
  if (may_be_missing && (file.empty() || !std::filesystem::exists(file, failed))) return {};
  std::string bytes;
  if (std::string problem = read_file(file, bytes); !problem.empty()) {
    return {{}, Problem{Stage::load, file, std::nullopt, {}, path_text(file) + ": cannot be read: " + problem}};
  }
  return load_profiles(bytes, path_text(file));
}

Profiles_loaded load_profiles(std::string_view bytes, const std::string& file_name) {
  Profiles_read read = read_profiles_file(bytes, file_name);
  if (read.problem) return {{}, std::move(read.problem)};
  // Duplicate keys were refused by the reader already, so the list's own duplicate check does not
  // throw here.
  return {Profile_list(read.profiles), std::nullopt};
}

}  // namespace tabvox
