#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace tinyxml2 {
class XMLDocument;
}

// Cheat-table files: the file layer over the system's own calls (file_system.h).
namespace tabvox {

// Each returns an empty text on success, otherwise what went wrong, in words for the user
// (the path itself is left to the caller).

// Loads a cheat table; a folder, an unreadable or empty file and malformed XML are refused, with
// the checks and words of parse_table.
std::string load_table(tinyxml2::XMLDocument& document, const std::filesystem::path& path);

// Reads the whole of a small plain file (a profiles file) into `bytes`; a folder, a pipe or an
// unreadable file is refused.
std::string read_file(const std::filesystem::path& path, std::string& bytes);

// Writes the document as print_table prints it to a hidden file beside `path`, and moves that
// over `path` only when every byte is on disk, so a failed save leaves nothing behind and never
// damages a file already there (the input included).
std::string save_table(const tinyxml2::XMLDocument& document, const std::filesystem::path& path);

// What a dry run can know of a save to `path` without writing: "" when the folder to save in
// exists and `path` is no folder, otherwise why the save would fail.
std::string dry_save_refusal(const std::filesystem::path& path);

// For tests: the steps of a save that can be made to fail as if the system had refused them.
enum class Save_step { write, sync, rename };
struct Save_fault {
  Save_step step;
  std::errc error;
};
// Every later save fails at the fault's step with its error, until this is called with nothing.
void inject_save_fault(std::optional<Save_fault> fault);

}  // namespace tabvox
