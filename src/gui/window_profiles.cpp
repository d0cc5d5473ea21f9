/*
 * Keeps the window's profile list in a function-local static. load_profiles replaces it whole and
 * repoints the global emulator_list to it, and window_profiles reads whichever list is current.
 */
#include "window_profiles.h"

#include <cstdlib>
#include <memory>

#include "globals.h"
#include "tabvox/path_text.h"
#include "tabvox/profiles_file.h"

namespace {

// Starts as a default list, so window_profiles works before the first load.
std::unique_ptr<tabvox::Profile_list>& current() {
  static std::unique_ptr<tabvox::Profile_list> list = std::make_unique<tabvox::Profile_list>();
  return list;
}

}  // namespace

QString profiles_file_path() {
  return QString::fromStdString(tabvox::default_profiles_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
}

QString load_profiles() {
  tabvox::Profiles_loaded loaded =
      tabvox::load_profiles(tabvox::path_from_text(profiles_file_path().toStdString()), true);
  // The loaded list is taken even when a problem is also returned.
  auto list = std::make_unique<tabvox::Profile_list>(std::move(loaded.list));
  // The pickers hold ids, not pointers, so the old list may go once emulator_list is the new one.
  emulator_list = list->all();
  current() = std::move(list);
  return loaded.problem ? QString::fromStdString(loaded.problem->what) : QString();
}

QString refused_file_text(const QString& problem) {
  return problem + QStringLiteral("\n\nThe built-in profiles are in use. Correct the file, then choose Emulators > Reload "
                                  "Profiles.");
}

const tabvox::Profile_list& window_profiles() { return *current(); }
