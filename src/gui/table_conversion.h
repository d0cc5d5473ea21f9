#pragma once

#include <QString>

#include "emulator.h"

// The window's calls into the conversion job, kept here so the core's interface meets the window
// in one place.

// Where the job saves when no output path is given ("game.ct" -> "game_converted.ct").
QString derived_save_path(const QString& load_file);

// Converts `load_file` into `save_file` and returns what the window shows: the success text with
// the whole saved path in the platform's separators, or what could not be read, written or
// converted (a failing entry is reported, never thrown).
QString convert(Emulator* source, Emulator* target, MODE mode, const QString& load_file, const QString& save_file);
