#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_system.h"

namespace tabvox::file_system {

namespace fs = std::filesystem;

namespace {

std::string system_error_text() { return std::strerror(errno); }

int descriptor_of(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

std::FILE* open_for_reading(const fs::path& path, std::string& problem) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) problem = system_error_text();
  return file;
}

std::string replace_refusal(const fs::path& path) {
  // The rename would get past a file its owner made read-only; refuse it as a write would.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return system_error_text();
  return {};
}

New_file::~New_file() {
  if (handle_ >= 0) ::close(descriptor_of(handle_));
}

std::string New_file::create(const fs::path& path, const fs::path& replaced, bool& name_taken) {
  struct stat existing {};
  const bool replacing = ::stat(replaced.c_str(), &existing) == 0;
  // A new file gets 0666 less the umask from the system itself; a replaced file keeps its own.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
  name_taken = descriptor < 0 && errno == EEXIST;
  if (descriptor < 0) return system_error_text();
  if (replacing && ::fchmod(descriptor, existing.st_mode & 07777) != 0) {
    const std::string problem = system_error_text();
    ::close(descriptor);
    ::unlink(path.c_str());
    return problem;
  }
  handle_ = descriptor;
  return {};
}

std::string New_file::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_of(handle_), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return system_error_text();
    if (written == 0) return std::strerror(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::string New_file::sync() { return ::fsync(descriptor_of(handle_)) == 0 ? std::string() : system_error_text(); }

std::string New_file::close() {
  const int descriptor = descriptor_of(handle_);
  handle_ = -1;
  // Some file systems report a failed write only here.
  return ::close(descriptor) == 0 ? std::string() : system_error_text();
}

std::string replace(const fs::path& from, const fs::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return system_error_text();
  // The new name lasts only once the folder is on the disk too. The file is already in place,
  // so a folder that cannot be synced (some file systems refuse) is no reason to report a failure.
  const fs::path folder = to.has_parent_path() ? to.parent_path() : fs::path(".");
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
  return {};
}

void remove(const fs::path& path) { ::unlink(path.c_str()); }

}  // namespace tabvox::file_system
