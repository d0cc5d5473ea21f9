#pragma once

#include <QString>

#include "tabvox/profile_list.h"

// The profiles the window offers: the catalogue's, then those of the user's profiles file, the
// same file the command line reads when none is named.

// Where the user's profiles file is ($XDG_CONFIG_HOME/tabvox/profiles.toml, else
// ~/.config/tabvox/profiles.toml); empty when neither variable tells.
QString profiles_file_path();

// Reads the profiles file, when there is one, into the window's list and points `emulator_list`
// at it. A file that cannot be used leaves the catalogue only; what was wrong with it is
// returned ("<file>:<line>:<column>: ..."), else an empty text.
QString load_profiles();

// What the window tells about a refused profiles file: what load_profiles found wrong, and that
// the built-in profiles are offered until the file is corrected.
QString refused_file_text(const QString& problem);

// The list load_profiles last made (the catalogue before it is first called).
const tabvox::Profile_list& window_profiles();
