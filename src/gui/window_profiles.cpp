#include "window_profiles.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "globals.h"
#include "tabvox/profiles_file.h"
#include "table/table_file.h"
#include "tabvox/path_text.h"

namespace {

std::unique_ptr<tabvox::Profile_list>& current() {
  static std::unique_ptr<tabvox::Profile_list> list = std::make_unique<tabvox::Profile_list>();
  return list;
}

// The user's profiles; the catalogue only when there is no file. Throws Profiles_file_error.
std::unique_ptr<tabvox::Profile_list> read_list(const std::filesystem::path& file) {
  std::error_code failed;
  if (file.empty() || !std::filesystem::exists(file, failed)) return std::make_unique<tabvox::Profile_list>();
  std::string bytes;
  if (const std::string problem = tabvox::read_file(file, bytes); !problem.empty()) {
    throw tabvox::Profiles_file_error(tabvox::path_text(file) + ": cannot be read: " + problem);
  }
  return std::make_unique<tabvox::Profile_list>(tabvox::read_profiles_file(bytes, tabvox::path_text(file)));
}

}  // namespace

QString profiles_file_path() {
  return QString::fromStdString(tabvox::default_profiles_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
}

QString load_profiles() {
  QString refused;
  std::unique_ptr<tabvox::Profile_list> list;
  try {
    list = read_list(tabvox::path_from_text(profiles_file_path().toStdString()));
  } catch (const tabvox::Profiles_file_error& e) {
    refused = QString::fromStdString(e.what());
    list = std::make_unique<tabvox::Profile_list>();
  }
  // The pickers hold ids, not pointers, so the old list may go once emulator_list is the new one.
  emulator_list = list->all();
  current() = std::move(list);
  return refused;
}

QString refused_file_text(const QString& problem) {
  return problem + QStringLiteral("\n\nThe built-in profiles are in use. Correct the file, then choose Emulators > Reload "
                                  "Profiles.");
}

Emulator* any_profile_of(const Emulator& profile) { return current()->any_for(profile.get_console_name()); }

std::vector<Emulator*> detection_candidates() { return current()->detection_candidates(); }

const tabvox::Profile_list& window_profiles() { return *current(); }
