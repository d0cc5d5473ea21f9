#include "table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "table_bytes.h"
#include "table_printer.h"

namespace tabvox {

namespace fs = std::filesystem;
using tinyxml2::XMLDocument;

namespace {

constexpr std::size_t longest_hidden_stem = 200;

std::string system_error_text() { return std::strerror(errno); }

// The first bytes of an open file, which is then read again from its start.
std::string first_bytes(std::FILE* file) {
  char start[2] = {};
  const std::size_t read = std::fread(start, 1, sizeof start, file);
  std::rewind(file);
  return std::string(start, read);
}

// False when a write failed; errno then says why.
bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// New files get the usual permissions (0666 less the umask); a replaced file keeps its own.
mode_t mode_for(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A symbolic link is written through, so that it stays a link to the file it names.
fs::path through_link(const std::string& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path resolved = fs::canonical(path, error);
  return error ? fs::path(path) : resolved;
}

// Only plain files hold tables: opening a pipe waits for a writer, and renaming over a device
// or a pipe would swap it for a plain file. "" when `path` is a plain file or nothing at all.
std::string not_a_plain_file(const fs::path& path) {
  std::error_code ignored;
  const fs::file_status status = fs::status(path, ignored);
  if (fs::is_directory(status)) return "it is a folder, not a file";
  if (fs::exists(status) && !fs::is_regular_file(status)) return "it is not a regular file";
  return {};
}

// Why whatever is at `target` must not be replaced by a new file, or "" when it may.
std::string replace_refusal(const fs::path& target) {
  if (std::string refusal = not_a_plain_file(target); !refusal.empty()) return refusal;
  // The rename would also get past a file its owner made read-only; refuse it as a write would.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
    return "the file cannot be replaced: " + system_error_text();
  }
  return {};
}

}  // namespace

std::string load_table(XMLDocument& document, const std::string& path) {
  if (std::string refusal = not_a_plain_file(path); !refusal.empty()) return refusal;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return system_error_text();
  std::string refusal = refusal_of_start(first_bytes(file));
  if (refusal.empty()) document.LoadFile(file);
  std::fclose(file);
  return refusal.empty() ? read_problem(document) : refusal;
}

std::string save_table(XMLDocument& document, const std::string& path) {
  if (path.empty()) return "no output path was given";
  const fs::path target = through_link(path);
  if (std::string refusal = replace_refusal(target); !refusal.empty()) return refusal;

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A hidden name in the same folder, so the final rename stays on one file system.
  // Shortened so that it fits wherever the target's own name fits (255 bytes on most file systems).
  std::string hidden_name(1, '.');
  hidden_name.append(target.filename().string(), 0, longest_hidden_stem).append(".XXXXXX");
  std::string temporary = (folder / hidden_name).string();
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return "cannot create a file in " + folder.string() + ": " + system_error_text();

  // Write errors such as a full disk surface at the last write, the sync or the close.
  bool written = print_indented(document, [descriptor](std::string_view chunk) { return write_all(descriptor, chunk); }) &&
                 ::fsync(descriptor) == 0 && ::fchmod(descriptor, mode_for(target.string())) == 0;
  std::string problem = written ? std::string() : system_error_text();
  if (::close(descriptor) != 0 && written) {
    written = false;
    problem = system_error_text();
  }
  if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
    written = false;
    problem = system_error_text();
  }
  if (!written) ::unlink(temporary.c_str());
  return problem;
}

}  // namespace tabvox
