#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "emulator.h"

namespace tabvox {

inline constexpr const char* open_failure_text = "enable to open the file\n";
inline constexpr const char* success_text = "The file has been converted Successfully\nSaved to: ";

struct Job_result {
  bool saved = false;
  std::string message;  // what the window shows: the failure text, or the success text and the saved name
  std::string problem;  // when not saved: which file, and what was wrong with it
};

// The outcome of converting a table held in memory.
struct Bytes_result {
  bool converted = false;
  std::string problem;  // when not converted: what was wrong with the table (the caller names it)
  std::string bytes;    // when converted: the table as a file save would write it
};

// Where a table is saved when no output path is given: the input's path up to the first ".ct"
// in its file name, then "_converted.ct" ("game.ct" -> "game_converted.ct").
std::filesystem::path derived_save_path(const std::filesystem::path& load_file);

// Loads `load_file`, converts every entry from `source` to `target`, and saves the result to
// `save_file`, which is first set to the derived path when empty. Nothing is written unless the
// whole table converted. Conversion failures are thrown (Entry_error, or the walker's own).
Job_result convert_file(Emulator* source, Emulator* target, MODE mode, const std::filesystem::path& load_file,
                        std::filesystem::path& save_file);

// Converts the table `bytes` from `source` to `target`, with the same checks, messages and thrown
// failures as convert_file; nothing touches a file.
Bytes_result convert_bytes(Emulator* source, Emulator* target, MODE mode, std::string_view bytes);

}  // namespace tabvox
