#pragma once

#include <filesystem>
#include <functional>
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

// Loads a cheat table; anything but a regular file, a file above the size limit, an unreadable
// file, a file changed while it is read and every fault table_check.h names are refused, in the
// words of parse_table. Each byte is read from the disk once, checked on its way to the
// library, and read by it from the very buffer it was checked in, so that no byte the checks
// refused gets through and the table is held in memory only once (on Linux; Windows, where no
// stream can be watched, reads the file into memory first and keeps out writers meanwhile).
std::string load_table(tinyxml2::XMLDocument& document, const std::filesystem::path& path);

// Reads the whole of a small plain file (a profiles file) into `bytes`; a folder, a pipe, a file
// above the size limit or an unreadable file is refused.
std::string read_file(const std::filesystem::path& path, std::string& bytes);

// Writes the document as print_table prints it to a new file beside `path`, and moves that over
// `path` only when every byte is on disk, so a failed or interrupted save leaves nothing behind
// and never damages a file already there (the input included). The new file has no name until
// just before the move where the system allows; elsewhere it has a hidden one, which an
// interruption removes. A link at `path`, even one to a file not there yet, is written through.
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
// Every later save writes under a hidden name from the start, as where the system cannot create
// unnamed files, until this is called with false.
void use_named_temporaries_only(bool only);
// While each later table file is read, `pause` runs once its first piece was read and before the
// rest is, as another program that writes the file meanwhile would; until this is called with
// an empty function.
void inject_read_pause(std::function<void()> pause);

}  // namespace tabvox
