#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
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
// waits: a pipe put at the path is refused, not waited on. On Windows no other program may
// write the file while it is open, and one that has it open for writing already is named ("it
// is open in another program"). `file` is nullptr with `problem` set when it cannot.
Opened_file open_for_reading(const std::filesystem::path& path, std::string& problem);

// Looks at a file's bytes, in order, as they are read and before the reader gets them.
class Byte_watcher {
 public:
  virtual ~Byte_watcher() = default;
  // The next piece of the file, which the watcher may change in place; false stops the reading.
  virtual bool take(std::span<char> piece) = 0;
  // After the file's last piece, before the reader gets it; false stops the reading.
  virtual bool finish() = 0;
};

// A stream of an opened file's bytes, up to the size it had when it was opened, that reads each
// of them from the disk once: a reader may go back to the start after its first piece (as the
// XML library does) and gets those bytes again from memory. Every piece passes the watcher on
// its way; the stream fails when the watcher refuses, when a read fails, and when the file was
// changed while it was read. It reads the opened file's descriptor itself, beside `opened.file`.
class Read_once_stream {
 public:
  Read_once_stream(const Opened_file& opened, Byte_watcher& watcher);
  ~Read_once_stream();  // closes the stream; `opened` stays open
  Read_once_stream(const Read_once_stream&) = delete;
  Read_once_stream& operator=(const Read_once_stream&) = delete;

  // nullptr where the system has no such streams (Windows): read the file into memory instead.
  std::FILE* file() const { return file_; }
  // Why the stream failed when the watcher did not refuse: the system's words for a failed
  // read, or "the file changed while it was read; convert it again"; "" otherwise.
  const std::string& problem() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
  std::FILE* file_ = nullptr;
};

// The path a write through `path` reaches: `path` itself, or for a symbolic link the file it
// names in the end, even one not there yet. A link that cannot be read is taken as a file.
std::filesystem::path through_links(const std::filesystem::path& path);

// Why the user may not replace the file at `path`, or "" when they may or nothing is there.
std::string replace_refusal(const std::filesystem::path& path);

// What tells whether two paths name the same file, whatever links, folder links or letter case
// (where the system ignores it) lie between them: the file itself when it exists, otherwise the
// folder it would be created in and its name there, a link that names no file yet followed to
// the name it names (as a save through it creates that one). Nothing when not even the folder
// exists.
struct File_identity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::string name;  // the name in that folder, as the system compares names; empty for an existing file
  friend bool operator<(const File_identity& a, const File_identity& b) {
    return std::tie(a.device, a.file, a.name) < std::tie(b.device, b.file, b.name);
  }
  friend bool operator==(const File_identity& a, const File_identity& b) = default;
};
std::optional<File_identity> file_identity(const std::filesystem::path& path);

// A path into the system's own devices and processes (/dev, /proc), where no file of ours may
// be put beside it: judged by the folder it is in once the folder's links are followed, so that
// a link to /dev is one too.
bool is_system_path(const std::filesystem::path& path);

// Puts a new file's bytes on the disk while more are still being written, where the system can.
class Early_sync;

// A file that this save alone creates, writes and moves into place. It starts without a name
// where the system allows (Linux), so that nothing is left when the process ends at any moment
// but one: replacing a file, it needs a name of its own for the instant between naming and the
// move, which no system call spares (only SIGKILL then leaves it). While it has such a name, an interruption of the process (Ctrl+C, SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE, or Ctrl+Break on Windows) removes it first. A file-size limit
// (SIGXFSZ) does not end the process while it is written: the write fails instead ("file size
// limit reached"). One save at a time has that protection. On Windows the file stays open until
// it is in place and is marked for removal until then, so that it goes even while another
// program looks into it and when the process is ended by force.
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
  // permissions of the file at `replaced` when there is one, without setuid and setgid, its
  // owner and group where the process may set them, and its extended attributes (access control
  // lists among them) where the file system takes them; otherwise the usual ones for a new
  // file. Nothing is left at `path` when this fails.
  std::string create(const std::filesystem::path& path, const std::filesystem::path& replaced, bool& name_taken);
  bool has_name() const { return !name_.empty(); }
  // Gives a file made by create_unnamed the name `path`, which must not exist yet: a name of its
  // own for the move, or the target's, where no file is yet, which puts the file in place at once.
  std::string give_name(const std::filesystem::path& path, bool& name_taken);

  // Where the system can, a large file is put on the disk bit by bit while it is written, so
  // that sync() has little left to wait for.
  std::string write(std::string_view bytes);
  std::string sync();  // every byte written is on the disk

  // Closes the file and moves it over `target` in one step (a file named `target` already stays):
  // at every moment either the file that was there or the whole new one is at `target`. The move itself is made to last through
  // a power cut. On Windows the new file takes over the replaced one's attributes, creation time
  // and own access rules, a move that another program's open file holds up is tried again for
  // about a second, and when it still fails the new file is kept under a visible name beside
  // `target`, which the returned text names, while the old one stays as it was.
  std::string close_and_move_over(const std::filesystem::path& target);

 private:
  std::intptr_t handle_ = -1;
  std::unique_ptr<Early_sync> early_sync_;
  std::filesystem::path name_;  // empty while the file has no name, and once it was moved
};

}  // namespace tabvox::file_system
