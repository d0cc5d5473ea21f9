#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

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

namespace {

// The words for a file that cannot be opened: the C library's for the usual failures, as on
// the other systems, the system's own otherwise.
std::string open_error_text(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "it is open in another program";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
      return std::strerror(EACCES);
    default:
      return system_error_text(error);
  }
}

}  // namespace

Opened_file open_for_reading(const fs::path& path, std::string& problem) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    problem = "it is a folder, not a file";
    return {};
  }
  // Shared for reading only: no other program writes, replaces or removes the file while it is
  // read, so that its bytes are those of one moment.
  const HANDLE opened = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    problem = open_error_text(::GetLastError());
    return {};
  }
  LARGE_INTEGER size{};
  if (::GetFileType(opened) != FILE_TYPE_DISK || !::GetFileSizeEx(opened, &size)) {
    ::CloseHandle(opened);
    problem = "it is not a regular file";
    return {};
  }
  const int descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(opened), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) {
    ::CloseHandle(opened);
    problem = std::strerror(errno);
    return {};
  }
  std::FILE* file = ::_fdopen(descriptor, "rb");
  if (file == nullptr) {
    problem = std::strerror(errno);
    ::_close(descriptor);
    return {};
  }
  return {file, static_cast<std::uint64_t>(size.QuadPart)};
}

// The C library's streams cannot be given functions of one's own here.
struct Read_once_stream::State {
  std::string problem;
};

Read_once_stream::Read_once_stream(const Opened_file& /*opened*/, Byte_watcher& /*watcher*/)
    : state_(std::make_unique<State>()) {}

Read_once_stream::~Read_once_stream() = default;

const std::string& Read_once_stream::problem() const { return state_->problem; }

std::string replace_refusal(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return "it is read-only";
  return {};
}

std::optional<File_identity> file_identity(const fs::path& path) {
  if (auto existing = identity_of(path, {})) return existing;
  const fs::path named = through_links(path);
  const fs::path folder = named.has_parent_path() ? named.parent_path() : fs::path(".");
  return identity_of(folder, compared_name(named.filename()));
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

namespace {

// A move held up by another program's open file: a virus scanner or a sync client looks into
// each new or changed file for a moment, and an editor that keeps a file open holds it longer.
bool held_up(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// The waits between tries of a held-up move, about a second in all, as editors wait beside scanners.
constexpr DWORD waits_between_moves[] = {10, 20, 40, 80, 150, 250, 450};

// Whether some program has the file at `path` open now: then it cannot be opened for oneself alone.
bool open_elsewhere(const fs::path& path) {
  const HANDLE probe = ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    return false;
  }
  return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Why the move over `target` failed with `error`, in words for the user.
std::string move_failure_text(DWORD error, const fs::path& target) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
      (error == ERROR_ACCESS_DENIED && open_elsewhere(target))) {
    return "another program has " + path_for_display(target.filename()) + " open";
  }
  return system_error_text(error);
}

// The visible name beside `target` that a new file which could not be moved over it is kept
// under: "game.ct" -> "game.new.ct".
fs::path kept_name_beside(const fs::path& target) {
  fs::path kept = target;
  kept.replace_filename(target.stem().wstring() + L".new" + target.extension().wstring());
  return kept;
}

// Attributes a replaced file hands on; read-only is refused before, and the rest are the
// system's to set.
constexpr DWORD carried_attributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Gives the new file the attributes and creation time of the file at `target`, as replacing a
// file in place would keep them; nothing when there is none.
void take_over_details(HANDLE file, const fs::path& target) {
  WIN32_FILE_ATTRIBUTE_DATA replaced{};
  if (!::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &replaced)) return;
  FILE_BASIC_INFO details{};  // times left at zero stay as they are
  details.CreationTime.LowPart = replaced.ftCreationTime.dwLowDateTime;
  details.CreationTime.HighPart = static_cast<LONG>(replaced.ftCreationTime.dwHighDateTime);
  const DWORD attributes = replaced.dwFileAttributes & carried_attributes;
  details.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(file, FileBasicInfo, &details, sizeof details);
}

// Whether the access control list holds rules of the file's own, beside those it inherits.
bool has_own_rules(PACL rules) {
  for (DWORD index = 0; index < rules->AceCount; ++index) {
    void* rule = nullptr;
    if (::GetAce(rules, index, &rule) && (static_cast<ACE_HEADER*>(rule)->AceFlags & INHERITED_ACE) == 0) return true;
  }
  return false;
}

// Gives the new file the access rules set on the file at `target` itself; those inherited from
// the folder it has from its creation there, as every new file.
void take_over_access_rules(HANDLE file, const fs::path& target) {
  PACL rules = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &rules,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
    return;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  const bool protected_rules = ::GetSecurityDescriptorControl(descriptor, &control, &revision) &&
                               (control & SE_DACL_PROTECTED) != 0;
  if (rules != nullptr && (protected_rules || has_own_rules(rules))) {
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        (protected_rules ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    ::SetSecurityInfo(file, SE_FILE_OBJECT, which, nullptr, nullptr, rules, nullptr);
  }
  ::LocalFree(descriptor);
}

// Marks the file to be removed once its last handle is closed, or takes the mark back. Marked
// through its own handle, it goes even while another program holds it open, as soon as that one
// closes it too, and also when this process ends in any way.
bool mark_for_removal(HANDLE file, bool removed) {
  FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(removed)};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

New_file::New_file() = default;

New_file::~New_file() {
  if (handle_ == -1) return;
  const bool marked = !name_.empty() && mark_for_removal(handle_of(handle_), true);
  ::CloseHandle(handle_of(handle_));
  if (name_.empty()) return;
  if (!marked) ::DeleteFileW(name_.c_str());
  guarded_name = nullptr;
}

std::string New_file::create_unnamed(const fs::path& /*folder*/, const fs::path& /*replaced*/) {
  return "Windows creates no unnamed files";
}

// Windows keeps no permission bits; the replaced file's attributes, creation time and access
// rules are taken over when the new file is moved over it. Shared for deleting only: the move and an
// interruption's removal open it for that, and no other program may write it meanwhile.
std::string New_file::create(const fs::path& path, const fs::path& /*replaced*/, bool& name_taken) {
  handle_interruptions();
  // The access rules are set through the handle; a folder whose rules deny even its owner that
  // still gets the file, only without them.
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  for (const DWORD access : {GENERIC_WRITE | DELETE | WRITE_DAC, GENERIC_WRITE | DELETE}) {
    file = ::CreateFileW(path.c_str(), access, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    error = ::GetLastError();
    if (file != INVALID_HANDLE_VALUE || error != ERROR_ACCESS_DENIED) break;
  }
  name_taken = file == INVALID_HANDLE_VALUE && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
  if (file == INVALID_HANDLE_VALUE) return system_error_text(error);
  handle_ = reinterpret_cast<std::intptr_t>(file);
  name_ = path;
  guarded_name = name_.c_str();
  // Until it is moved into place: nothing is left even when the process is ended by force.
  mark_for_removal(file, true);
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

// The file stays open through the move (which its sharing allows), so that no other program
// can open it in between and hold it where it is. A rename that replaces is one step on the
// disk, unlike a replace that first moves the old file away.
std::string New_file::close_and_move_over(const fs::path& target) {
  // A file marked for removal cannot be moved; the mark goes only now, for the move.
  if (!mark_for_removal(handle_of(handle_), false)) return system_error_text();
  take_over_details(handle_of(handle_), target);
  take_over_access_rules(handle_of(handle_), target);
  bool moved = false;
  DWORD error = ERROR_SUCCESS;
  for (std::size_t tries = 0; !moved; ++tries) {
    moved = ::MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    error = moved ? ERROR_SUCCESS : ::GetLastError();
    if (moved || !held_up(error) || tries == std::size(waits_between_moves)) break;
    ::Sleep(waits_between_moves[tries]);
  }
  std::string problem;
  if (!moved) {
    // The old file stays; the new one is kept where the user sees it instead of being lost.
    const fs::path kept = kept_name_beside(target);
    const bool renamed = ::MoveFileExW(name_.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    problem = move_failure_text(error, target) + "; the converted table is kept as " +
              path_for_display((renamed ? kept : name_).filename());
  }
  guarded_name = nullptr;
  name_.clear();
  ::CloseHandle(handle_of(handle_));
  handle_ = -1;
  return problem;
}

}  // namespace tabvox::file_system
