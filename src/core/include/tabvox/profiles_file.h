#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tabvox/emulator.h"
#include "tabvox/problem.h"
#include "tabvox/profile_definition.h"
#include "tabvox/profile_list.h"

namespace tabvox {

// The profiles a profiles file defines, in file order, each checked against the catalogue's
// keys and the file's other profiles; or, for a file that cannot be used, its first fault, whose
// `what` reads "<file>:<line>:<column>: <what is wrong>". `file_name` is how messages name the file.
struct Profiles_read {
  std::vector<Profile_definition> profiles;
  std::optional<Problem> problem;
};
Profiles_read read_profiles_file(std::string_view bytes, const std::string& file_name);

// Every profile the program offers: the catalogue's, then those of a profiles file, or the
// catalogue's alone when the file is refused (`problem` then says why, naming the file).
struct Profiles_loaded {
  Profile_list list;
  std::optional<Problem> problem;
};
// The profiles file at `file`. With `may_be_missing`, no file there (or no path) is no fault: the
// catalogue alone is offered.
Profiles_loaded load_profiles(const std::filesystem::path& file, bool may_be_missing);
// The profiles file `bytes`, which the user knows as `file_name`.
Profiles_loaded load_profiles(std::string_view bytes, const std::string& file_name);

// Where the user's profiles file is when none is named, given the values of XDG_CONFIG_HOME
// and HOME (nullptr or empty: unset): $XDG_CONFIG_HOME/tabvox/profiles.toml when that variable
// holds an absolute path, else $HOME/.config/tabvox/profiles.toml; empty when HOME is unset too.
std::string default_profiles_path(const char* xdg_config_home, const char* home);

// One profile as a [[emulator]] table of the profiles file, ending with a line break.
std::string profile_table_text(const Emulator& profile);

// A profiles file holding the given profiles: the catalogue's are written as comments (their
// keys are taken), user profiles as they are, so the text reads back to the same user profiles.
std::string profiles_file_text(const std::vector<Emulator*>& profiles);

}  // namespace tabvox
