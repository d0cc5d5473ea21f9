#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "detect/detection.h"
#include "emulator/emulator.h"
#include "report/conversion_report.h"
#include "table/loaded_table.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace tabvox {

inline constexpr const char* open_failure_text = "enable to open the file\n";
inline constexpr const char* success_text = "The file has been converted Successfully\nSaved to: ";

// The step of a job that failed. `check`: the table converted but does not fit its source, so
// the result would not work.
enum class Job_stage : std::uint8_t { load, check, convert, save };

struct Job_failure {
  Job_stage stage{};
  std::filesystem::path path;  // the table that could not be read or converted, or the file that could not be written
  std::string reason;          // what was wrong, in words for the user
};

struct Job_result {
  bool saved = false;
  // What the window shows: the success text and the saved name (as path_for_display shows it),
  // or the load and save failure text; empty when the conversion itself failed (see `failure`
  // and the report's entries).
  std::string message;
  std::optional<Job_failure> failure;
  // Empty when the table could not be loaded. It keeps the converted document, which its
  // records are read from.
  Report report;
  // What the table looks made for, when the job worked it out: for a table that does not fit
  // its source (the window offers the one best profile instead), or as the caller's table knew it.
  std::optional<Detection> detection;

  // The failure on one line, "<path>: <reason>", the path as path_for_display shows it; empty
  // when there is none.
  std::string problem() const;
};

// A dry run does everything but write: every check and every message are those of a real one.
enum class Save_mode : std::uint8_t { write, dry_run };

struct Job_options {
  Save_mode save = Save_mode::write;
  // Converts a table that does not fit its source all the same (its warning stays).
  bool force = false;
  // The profiles a table that does not fit its source is scored against, so that the refusal
  // can name the one it fits; none: the refusal names none.
  std::vector<Emulator*> candidates;
};

// A table converted in memory: the job's result and, when it converted, the bytes a file save
// would write.
struct Bytes_result {
  Job_result result;
  std::string bytes;
};

// Where a table is saved when no output path is given: the input's path up to the first ".ct"
// in its file name, then "_converted.ct" ("game.ct" -> "game_converted.ct").
std::filesystem::path derived_save_path(const std::filesystem::path& load_file);

// The conversion step every job shares, whatever the table was loaded from: converts the table
// in place and reports on every entry. `failure` is set (naming the table's path) when an entry
// or the pair of profiles cannot be converted (stage convert), or when most converted entries
// fall outside console memory and `options.force` is not set (stage check); the document must
// then not be saved.
Job_result convert_loaded(Loaded_table& table, Emulator* source, Emulator* target, MODE mode,
                          const Job_options& options = {});

// Converts a loaded table from `source` to `target`, and saves the result to `save_file`, which
// is first set to the derived path when empty. Nothing is written unless the whole table
// converted and fits its source (or `options.force`).
Job_result convert_table(Loaded_table& table, Emulator* source, Emulator* target, MODE mode,
                         std::filesystem::path& save_file, const Job_options& options = {});

// Loads `load_file` and converts it as convert_table does.
Job_result convert_file(Emulator* source, Emulator* target, MODE mode, const std::filesystem::path& load_file,
                        std::filesystem::path& save_file, const Job_options& options = {});

// Converts the table `bytes`, which the user knows as `name`, from `source` to `target` with the
// same checks, report and failures as convert_file; nothing touches a file. The success message
// names the derived output name ("game.ct" -> "game_converted.ct").
Bytes_result convert_bytes(Emulator* source, Emulator* target, MODE mode, std::string_view bytes,
                           const std::filesystem::path& name, const Job_options& options = {});

}  // namespace tabvox
