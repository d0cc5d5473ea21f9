#include <filesystem>

#include "tabvox/profiles_file.h"

namespace tabvox {

std::string default_profiles_path(const char* xdg_config_home, const char* home) {
  namespace fs = std::filesystem;
  // A relative XDG_CONFIG_HOME is to be ignored, as if it were unset.
  if (xdg_config_home != nullptr && fs::path(xdg_config_home).is_absolute()) {
    return (fs::path(xdg_config_home) / "tabvox" / "profiles.toml").string();
  }
  if (home == nullptr || *home == '\0') return {};
  return (fs::path(home) / ".config" / "tabvox" / "profiles.toml").string();
}

}  // namespace tabvox
