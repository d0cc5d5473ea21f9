#pragma once

#include <QString>

#include <functional>

#include "tabvox/outcome.h"

// What the window shows of the core's outcomes, kept here so the core's words meet the window in
// one place.

// Where the core saves when no output path is given ("game.ct" -> "game_converted.ct").
QString derived_save_path(const QString& load_file);

// Where a "Save as" name points: a relative one is beside `load_file`, where the derived name goes
// too, and not in whatever folder the window was started from.
QString beside_input(const QString& save_file, const QString& load_file);

// A path as the core takes it, and back.
std::filesystem::path file_path_of(const QString& path);
QString text_of(const std::filesystem::path& path);

// The success text with the whole saved path in the platform's separators, the summary line and
// the first warnings; `to_any` adds how a table for any emulator is started.
QString saved_text(const tabvox::Outcome& outcome, bool to_any);

// Makes the whole report in words, which for a large table takes longer than the conversion and
// is seldom read.
std::function<QString()> report_maker(const tabvox::Outcome& outcome);

// What could not be read, converted or written.
QString failure_text(const tabvox::Outcome& outcome);

// Why a table was not converted, which the window then asks about.
QString refusal_text(const tabvox::Outcome& outcome);
