#pragma once

#include <QString>

#include <vector>

#include "tabvox/outcome.h"
#include "tabvox/problem.h"

// What the window shows of the core's outcomes, kept here so the core's words meet the window in
// one place.

// Where the core saves when no output path is given ("game.ct" -> "game_converted.ct").
QString derived_save_path(const QString& load_file);

// Where a "Save as" name points: a relative one is beside `load_file`, where the derived name goes
// too, and not in whatever folder the window was started from.
QString beside_input(const QString& save_file, const QString& load_file);

// A path as the core takes it, and back; a whole path as the window shows it, in the platform's
// separators.
std::filesystem::path file_path_of(const QString& path);
QString text_of(const std::filesystem::path& path);
QString shown_path(const std::filesystem::path& path);

// What the window says of an outcome, whatever became of the table.
struct Outcome_words {
  QString word;  // "converted", "refused", "failed", "needs nothing" or "kept" (the user kept the file)
  QString line;  // one line for a list of tables: where it was saved, or why not
  QString text;  // the box's text: the success text with the whole saved path, the counts, an old
                 // binary table's change of format and the most important warning; or why not
};
// `to_any` adds how a table for any emulator is started.
Outcome_words outcome_words(const tabvox::Outcome& outcome, bool to_any);

// A table that cannot be read, as the line under its box tells it before any conversion: in the
// words the conversion would use, naming the file as the box does not.
QString early_word(const tabvox::Problem& problem);

// The report's warnings, the most important first: that the table does not fit its source, then
// entries outside console memory, other modules, pointer paths, the table's symbols, scripts;
// those about the whole table before those about an entry of the same kind.
std::vector<const tabvox::Warning*> warnings_by_importance(const tabvox::Report& report);

// "line 12: <message>", or the message alone for the whole table.
QString warning_line(const tabvox::Warning& warning);
