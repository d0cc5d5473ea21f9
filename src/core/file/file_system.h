#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

// What the file layer asks of the operating system; one implementation for POSIX systems
// (file_system_posix.cpp) and one for Windows (file_system_win32.cpp). Every call that returns
// a text returns "" on success, otherwise the system's words for what went wrong.
namespace tabvox::file_system {

struct Opened_file {
  std::FILE* file = nullptr;  // the caller closes it
  std::uint64_t size = 0;     // in bytes, as the opened file was when it was opened
};

// Opens `path` for reading bytes. What is opened must be a regular file ("it is a folder, not a
// file", "it is not a regular file"), checked on the opened file itself, and the opening never
// waits: a pipe put at the path is refused, not waited on. `file` is nullptr with `problem` set
// when it cannot.
Opened_file open_for_reading(const std::filesystem::path& path, std::string& problem);

// Why the user may not replace the file at `path`, or "" when they may or nothing is there.
std::string replace_refusal(const std::filesystem::path& path);

// What tells whether two paths name the same file, whatever links, folder links or letter case
// (where the system ignores it) lie between them: the file itself when it exists, otherwise its
// folder and its name. Nothing when not even the folder exists.
struct File_identity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::string name;  // the name in that folder, as the system compares names; empty for an existing file
  friend bool operator<(const File_identity& a, const File_identity& b) {
    return std::tie(a.device, a.file, a.name) < std::tie(b.device, b.file, b.name);
  }
};
std::optional<File_identity> file_identity(const std::filesystem::path& path);

// A path into the system's own devices and processes (/dev, /proc), where no file of ours may
// be put beside it.
bool is_system_path(const std::filesystem::path& path);

// Puts a new file's bytes on the disk while more are still being written, where the system can.
class Early_sync;

// A file that this save alone creates, writes and moves into place. It starts without a name
// where the system allows (Linux), so that nothing is left when the process ends at any moment;
// while it has a name of its own, an interruption of the process (Ctrl+C, SIGINT, SIGTERM, or
// Ctrl+Break on Windows) removes it first. One save at a time has that protection.
class New_file {
 public:
  New_file();
  ~New_file();  // closes the file and removes it unless it was moved into place
  New_file(const New_file&) = delete;
  New_file& operator=(const New_file&) = delete;

  // Creates a file without a name in `folder`; "" when it did, otherwise why not (a system or a
  // file system that cannot, or the reason the folder refuses it). It gets the permissions of
  // the file at `replaced` as create() gives them.
  std::string create_unnamed(const std::filesystem::path& folder, const std::filesystem::path& replaced);
  // Creates `path`, which must not exist yet (`name_taken` tells when it did). It gets the
  // permissions of the file at `replaced` when there is one, without setuid and setgid, and its
  // owner and group where the process may set them; otherwise the usual ones for a new file.
  // Nothing is left at `path` when this fails.
  std::string create(const std::filesystem::path& path, const std::filesystem::path& replaced, bool& name_taken);
  bool has_name() const { return !name_.empty(); }
  // Gives a file made by create_unnamed the name `path`, which must not exist yet.
  std::string give_name(const std::filesystem::path& path, bool& name_taken);

  // Where the system can, a large file is put on the disk bit by bit while it is written, so
  // that sync() has little left to wait for.
  std::string write(std::string_view bytes);
  std::string sync();  // every byte written is on the disk
  std::string close();

  // Moves the closed file over `target` in one step, replacing what is there, and makes the
  // move itself last through a power cut.
  std::string move_over(const std::filesystem::path& target);

 private:
  std::intptr_t handle_ = -1;
  std::unique_ptr<Early_sync> early_sync_;
  std::filesystem::path name_;  // empty while the file has no name, and once it was moved
};

}  // namespace tabvox::file_system
