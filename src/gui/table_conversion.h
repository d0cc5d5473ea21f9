#pragma once

#include <QString>

#include "emulator.h"

// The window's calls into the conversion job, kept here so the core's interface meets the window
// in one place.

// Where the job saves when no output path is given ("game.ct" -> "game_converted.ct").
QString derived_save_path(const QString& load_file);

struct Conversion_outcome {
  bool saved = false;
  QString message;  // what the window shows
};

// Converts `load_file` into `save_file`. The success text names the whole saved path in the
// platform's separators; a table that cannot be converted is reported, never thrown.
Conversion_outcome convert(Emulator* source, Emulator* target, MODE mode, const QString& load_file,
                           const QString& save_file);
