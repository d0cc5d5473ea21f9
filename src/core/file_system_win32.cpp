/*
 * Windows side of the file layer: reading opens through the C runtime, while a new file is created
 * exclusively, written in chunks, flushed, closed and then put over its target. Failures come back
 * as the system's message text, converted from wide characters. The new file's handle shares
 * nothing, so its path cannot be opened again, even for the replace, until close() has run;
 * replace() tries ReplaceFileW first and falls back to a plain move.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "file_system.h"
#include "path_text.h"

namespace tabvox::file_system {

namespace fs = std::filesystem;

namespace {

// The system's own words for its last error, as UTF-8 without the closing full stop and line end.
std::string system_error_text(DWORD error = ::GetLastError()) {
  wchar_t* words = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  // When FormatMessageW finds no text, error 5 reads "system error 5".
  std::wstring text = length > 0 ? std::wstring(words, length) : L"system error " + std::to_wstring(error);
  ::LocalFree(words);
  // Trims line ends, full stops and spaces from the end, so "...denied.\r\n" loses its last three
  // characters.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' ')) {
    text.pop_back();
  }
  return path_text(fs::path(text));
}

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

std::FILE* open_for_reading(const fs::path& path, std::string& problem) {
  std::FILE* file = ::_wfopen(path.c_str(), L"rb");
  if (file == nullptr) problem = std::strerror(errno);
  return file;
}

std::string replace_refusal(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // A missing file has INVALID_FILE_ATTRIBUTES and is not refused.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return "it is read-only";
  return {};
}

New_file::~New_file() {
  if (handle_ != -1) ::CloseHandle(handle_of(handle_));
}

// Windows keeps no permission bits; replacing the file keeps its attributes and access rights.
std::string New_file::create(const fs::path& path, const fs::path& /*replaced*/, bool& name_taken) {
  // CREATE_NEW fails on an existing name, and share mode 0 locks out every other open until
  // close().
  const HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = ::GetLastError();
  name_taken = file == INVALID_HANDLE_VALUE && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
  if (file == INVALID_HANDLE_VALUE) return system_error_text(error);
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return {};
}

std::string New_file::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // Each WriteFile call takes at most 2^30 bytes so the count fits a DWORD: 3 GiB takes three
    // calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
    DWORD written = 0;
    if (!::WriteFile(handle_of(handle_), bytes.data(), chunk, &written, nullptr)) return system_error_text();
    // A write of zero bytes would loop forever, so it is reported as a full disk.
    if (written == 0) return system_error_text(ERROR_DISK_FULL);
    bytes.remove_prefix(written);
  }
  return {};
}

std::string New_file::sync() { return ::FlushFileBuffers(handle_of(handle_)) ? std::string() : system_error_text(); }

std::string New_file::close() {
  const HANDLE file = handle_of(handle_);
  // The handle is cleared first, so the destructor never closes it a second time, even when
  // CloseHandle fails.
  handle_ = -1;
  return ::CloseHandle(file) ? std::string() : system_error_text();
}

std::string replace(const fs::path& from, const fs::path& to) {
  if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Keeps the replaced file's attributes, access rights and creation time.
    if (::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) return {};
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return system_error_text(error);  // else it went away meanwhile
  }
  // Also reached for a target that does not exist; write-through returns only once the move is on
  // disk.
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  return system_error_text();
}

void remove(const fs::path& path) { ::DeleteFileW(path.c_str()); }

}  // namespace tabvox::file_system
