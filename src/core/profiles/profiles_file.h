#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/profile_definition.h"

namespace tabvox {

// A profiles file that cannot be used. what() reads "<file>:<line>:<column>: <what is wrong>".
class Profiles_file_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The profiles a profiles file defines, in file order, each checked against the catalogue's
// keys and the file's other profiles. `file_name` is how messages name the file. Throws
// Profiles_file_error at the first fault in the file.
std::vector<Profile_definition> read_profiles_file(std::string_view bytes, const std::string& file_name);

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
