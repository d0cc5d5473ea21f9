#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// What the file layer asks of the operating system; one implementation for POSIX systems
// (file_system_posix.cpp) and one for Windows (file_system_win32.cpp). Every call that returns
// a text returns "" on success, otherwise the system's words for what went wrong.
namespace tabvox::file_system {

// Opens `path` for reading bytes; nullptr with `problem` set when it cannot.
std::FILE* open_for_reading(const std::filesystem::path& path, std::string& problem);

// Why the user may not replace the file at `path`, or "" when they may or nothing is there.
std::string replace_refusal(const std::filesystem::path& path);

// A file that this save alone creates, writes and closes.
class New_file {
 public:
  New_file() = default;
  ~New_file();  // closes it when still open
  New_file(const New_file&) = delete;
  New_file& operator=(const New_file&) = delete;

  // Creates `path`, which must not exist yet (`name_taken` tells when it did). It gets the
  // permissions of the file at `replaced` when there is one, otherwise the usual ones for a new
  // file. Nothing is left at `path` when this fails.
  std::string create(const std::filesystem::path& path, const std::filesystem::path& replaced, bool& name_taken);
  std::string write(std::string_view bytes);
  std::string sync();  // every byte written is on the disk
  std::string close();

 private:
  std::intptr_t handle_ = -1;
};

// Moves the file `from` over `to` in one step, replacing what is there, and makes the move
// itself last through a power cut.
std::string replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file this save created; a failure leaves only a hidden file behind.
void remove(const std::filesystem::path& path);

}  // namespace tabvox::file_system
