#pragma once

#include <QString>

#include "emulator.h"

// The window's calls into the conversion job, kept here so the core's interface meets the window
// in one place.

// Where the job saves when no output path is given ("game.ct" -> "game_converted.ct").
QString derived_save_path(const QString& load_file);

// What a conversion tells the user.
struct Conversion_outcome {
  // The success text with the whole saved path in the platform's separators, the summary line
  // and the first warnings, or what could not be read, written or converted.
  QString text;
  QString report;        // the whole report in words; empty when nothing was saved
  QString saved_folder;  // the folder the table was saved in; empty when nothing was saved
  bool warned = false;   // the report has warnings
};

// Converts `load_file` into `save_file` (a failing entry is reported, never thrown).
Conversion_outcome convert(Emulator* source, Emulator* target, MODE mode, const QString& load_file,
                           const QString& save_file);
