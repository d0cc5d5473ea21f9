#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "file/file_system.h"
#include "tabvox/path_text.h"

namespace tabvox::file_system {

namespace fs = std::filesystem;

namespace {

// The system's own words for its last error, as UTF-8 without the closing full stop and line end.
std::string system_error_text(DWORD error = ::GetLastError()) {
  wchar_t* words = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(words, length) : L"system error " + std::to_wstring(error);
  ::LocalFree(words);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' ')) {
    text.pop_back();
  }
  return path_text(fs::path(text));
}

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The name of the save's file while it has one, for the console handler to remove.
std::atomic<const wchar_t*> guarded_name{nullptr};

// Runs on a thread of its own when Ctrl+C or Ctrl+Break reaches the console. The file was
// opened with FILE_SHARE_DELETE, so it goes even while still open; returning FALSE hands the
// event on to the default handler, which ends the process.
BOOL WINAPI remove_guarded_file(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    if (const wchar_t* name = guarded_name.load()) ::DeleteFileW(name);
  }
  return FALSE;
}

void handle_interruptions() {
  static const bool installed = ::SetConsoleCtrlHandler(remove_guarded_file, TRUE) != 0;
  (void)installed;
}

// The identity of the file or folder at `path`, opened without being read.
std::optional<File_identity> identity_of(const fs::path& path, std::string name) {
  const HANDLE opened = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = ::GetFileInformationByHandle(opened, &information) != 0;
  ::CloseHandle(opened);
  if (!known) return std::nullopt;
  return File_identity{information.dwVolumeSerialNumber,
                       (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow, std::move(name)};
}

// A file name as Windows compares names: without regard to letter case.
std::string compared_name(const fs::path& name) {
  std::wstring letters = name.wstring();
  if (!letters.empty()) ::CharUpperBuffW(letters.data(), static_cast<DWORD>(letters.size()));
  return path_text(fs::path(letters));
}

}  // namespace

Opened_file open_for_reading(const fs::path& path, std::string& problem) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    problem = "it is a folder, not a file";
    return {};
  }
  std::FILE* file = ::_wfopen(path.c_str(), L"rb");
  if (file == nullptr) {
    problem = std::strerror(errno);
    return {};
  }
  struct _stat64 opened {};
  if (::_fstat64(::_fileno(file), &opened) != 0 || (opened.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(file);
    problem = "it is not a regular file";
    return {};
  }
  return {file, static_cast<std::uint64_t>(opened.st_size)};
}

std::string replace_refusal(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return "it is read-only";
  return {};
}

std::optional<File_identity> file_identity(const fs::path& path) {
  if (auto existing = identity_of(path, {})) return existing;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  return identity_of(folder, compared_name(path.filename()));
}

// Devices are reached by names such as \\.\COM1, never inside folders, so derived names beside
// them are harmless; such paths are refused all the same.
bool is_system_path(const fs::path& path) {
  const std::wstring text = path.wstring();
  return text.rfind(LR"(\\.\)", 0) == 0 || text.rfind(LR"(\\?\GLOBALROOT)", 0) == 0;
}

// Windows syncs only at the end: a handle opened for plain writing runs its writes and flushes
// one at a time, so a flush beside the writing would only hold them up.
class Early_sync {};

New_file::New_file() = default;

New_file::~New_file() {
  if (handle_ != -1) ::CloseHandle(handle_of(handle_));
  if (name_.empty()) return;
  ::DeleteFileW(name_.c_str());
  guarded_name = nullptr;
}

std::string New_file::create_unnamed(const fs::path& /*folder*/, const fs::path& /*replaced*/) {
  return "Windows creates no unnamed files";
}

// Windows keeps no permission bits; replacing the file keeps its attributes and access rights.
std::string New_file::create(const fs::path& path, const fs::path& /*replaced*/, bool& name_taken) {
  handle_interruptions();
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = ::GetLastError();
  name_taken = file == INVALID_HANDLE_VALUE && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
  if (file == INVALID_HANDLE_VALUE) return system_error_text(error);
  handle_ = reinterpret_cast<std::intptr_t>(file);
  name_ = path;
  guarded_name = name_.c_str();
  return {};
}

std::string New_file::give_name(const fs::path& /*path*/, bool& name_taken) {
  name_taken = false;
  return "Windows creates no unnamed files";
}

std::string New_file::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
    DWORD written = 0;
    if (!::WriteFile(handle_of(handle_), bytes.data(), chunk, &written, nullptr)) return system_error_text();
    if (written == 0) return system_error_text(ERROR_DISK_FULL);
    bytes.remove_prefix(written);
  }
  return {};
}

std::string New_file::sync() { return ::FlushFileBuffers(handle_of(handle_)) ? std::string() : system_error_text(); }

std::string New_file::close() {
  const HANDLE file = handle_of(handle_);
  handle_ = -1;
  return ::CloseHandle(file) ? std::string() : system_error_text();
}

std::string New_file::move_over(const fs::path& target) {
  const auto moved = [this] {
    guarded_name = nullptr;
    name_.clear();
    return std::string();
  };
  if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Keeps the replaced file's attributes, access rights and creation time. Given full paths,
    // as not every implementation finds the folder of a bare file name.
    std::error_code ignored;
    const fs::path replaced = fs::absolute(target, ignored), replacement = fs::absolute(name_, ignored);
    if (::ReplaceFileW(replaced.c_str(), replacement.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr)) {
      return moved();
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return system_error_text(error);  // else it went away meanwhile
  }
  if (::MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return moved();
  return system_error_text();
}

}  // namespace tabvox::file_system
