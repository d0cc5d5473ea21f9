#include "profiles_source.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "profiles_file.h"

namespace tabvox::cli {

namespace {

namespace fs = std::filesystem;

std::string file_bytes(const std::string& path) {
  std::error_code failed;
  if (fs::is_directory(path, failed)) throw Profiles_file_error(path + ": is a folder, not a profiles file");
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  if (file) bytes << file.rdbuf();
  if (!file || file.bad()) throw Profiles_file_error(path + ": cannot be read: " + std::strerror(errno));
  return bytes.str();
}

}  // namespace

Profile_list load_profile_list(const std::string& path) {
  std::string file = path;
  if (file.empty()) {
    file = default_profiles_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    std::error_code failed;
    if (file.empty() || !fs::exists(file, failed)) return Profile_list();
  }
  return Profile_list(read_profiles_file(file_bytes(file), file));
}

}  // namespace tabvox::cli
