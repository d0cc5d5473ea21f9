#pragma once

#include <QString>

#include <functional>

#include "tabvox/emulator.h"
#include "table/loaded_table.h"

// The window's calls into the conversion job, kept here so the core's interface meets the window
// in one place.

// Where the job saves when no output path is given ("game.ct" -> "game_converted.ct").
QString derived_save_path(const QString& load_file);

// Where a "Save as" name points: a relative one is beside `load_file`, where the derived name goes
// too, and not in whatever folder the window was started from.
QString beside_input(const QString& save_file, const QString& load_file);

// What a conversion tells the user.
struct Conversion_outcome {
  // The success text with the whole saved path in the platform's separators, the summary line
  // and the first warnings, or what could not be read, written or converted.
  QString text;
  // Makes the whole report in words, which for a large table takes longer than the conversion
  // and is seldom read; empty when nothing was saved.
  std::function<QString()> report{};
  QString saved_folder{};  // the folder the table was saved in; empty when nothing was saved
  bool warned = false;     // the report has warnings
  // The table does not fit the source (most of its places fall outside console memory), so
  // nothing was written; `text` says so and names what it fits.
  bool misfit = false;
  Emulator* fitting = nullptr;  // the one profile of `emulator_list` the misfit table fits best, if any
};

// Converts `table` into `save_file` (a failing entry is reported, never thrown); `force` converts
// a table that does not fit its source all the same.
Conversion_outcome convert(tabvox::Loaded_table& table, Emulator* source, Emulator* target, MODE mode,
                           const QString& save_file, bool force);
