#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "file/file_system.h"

namespace tabvox::file_system {

namespace fs = std::filesystem;

namespace {

std::string system_error_text(int error = errno) { return std::strerror(error); }

int descriptor_of(std::intptr_t handle) { return static_cast<int>(handle); }

// The name of the save's file while it has one, for the interruption handler to remove. Set
// and cleared only while the signals are held, so that it always matches what is on disk.
std::atomic<const char*> guarded_name{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read inside a signal handler");

extern "C" void remove_guarded_file_and_end(int signal_number) {
  if (const char* name = guarded_name.load()) ::unlink(name);
  // The default action ends the process as the signal would have, once this handler returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

constexpr int interruptions[] = {SIGINT, SIGTERM};

// Installs the handler for each interruption whose action is still the default one: a program
// that ignores or handles one itself keeps its own way.
void handle_interruptions() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : interruptions) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = remove_guarded_file_and_end;
    sigemptyset(&handler.sa_mask);
    ::sigaction(signal_number, &handler, nullptr);
  }
}

// Keeps the interruptions waiting while a file gets or gives up its name, and delivers them after.
class Interruptions_held {
 public:
  Interruptions_held() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : interruptions) sigaddset(&held, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~Interruptions_held() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  Interruptions_held(const Interruptions_held&) = delete;
  Interruptions_held& operator=(const Interruptions_held&) = delete;

 private:
  sigset_t before_{};
};

// Gives the new file the mode of the file it replaces, without setuid and setgid, and its owner
// and group as far as this process may (root: both; others: a group they belong to).
std::string take_over_attributes(int descriptor, const fs::path& replaced) {
  struct stat existing {};
  if (::stat(replaced.c_str(), &existing) != 0) return {};
  if (::fchown(descriptor, existing.st_uid, existing.st_gid) != 0) ::fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid);
  if (::fchmod(descriptor, existing.st_mode & 07777 & ~(S_ISUID | S_ISGID)) != 0) return system_error_text();
  return {};
}

// A new file gets 0666 less the umask from the system itself; a replaced file's own mode is set
// afterwards, so until then only its owner may use it.
mode_t creation_mode(const fs::path& replaced) {
  struct stat existing {};
  return ::stat(replaced.c_str(), &existing) == 0 ? 0600 : 0666;
}

std::string proc_path_of(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// Written bytes that make an early sync worth asking for. A smaller file is synced once, at the
// end; a larger one keeps the device busy with what it has so far without holding up the writes.
constexpr std::uint64_t early_sync_step = std::uint64_t{8} << 20;

}  // namespace

// Syncs a new file on a thread of its own whenever enough more was written, so that by the final
// sync the device has mostly caught up instead of only starting on the whole file then. The
// system tells a failed write-back to one sync only, so a failure here is kept for the final one.
class Early_sync {
 public:
  explicit Early_sync(int descriptor) : descriptor_(descriptor) {}
  ~Early_sync() { finish(); }
  Early_sync(const Early_sync&) = delete;
  Early_sync& operator=(const Early_sync&) = delete;

  // Counts `bytes` more written, and asks for a sync once there are enough.
  void wrote(std::size_t bytes);
  // Waits for the sync under way and ends the thread; the errno of the first failed sync, or 0.
  int finish();

 private:
  void keep_syncing();

  const int descriptor_;
  std::uint64_t unsynced_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool asked_ = false;
  bool finished_ = false;
  int failure_ = 0;
  std::thread thread_;
};

void Early_sync::wrote(std::size_t bytes) {
  unsynced_ += bytes;
  if (unsynced_ < early_sync_step) return;
  unsynced_ = 0;
  if (!thread_.joinable()) {
    // Started while they are held, the thread never takes the interruptions: the saving one does.
    const Interruptions_held held;
    try {
      thread_ = std::thread(&Early_sync::keep_syncing, this);
    } catch (const std::system_error&) {
      return;  // the final sync does it all, unless a later try starts the thread
    }
  }
  {
    const std::lock_guard lock(mutex_);
    asked_ = true;
  }
  wake_.notify_one();
}

int Early_sync::finish() {
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  return failure_;
}

void Early_sync::keep_syncing() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return asked_ || finished_; });
    if (finished_) return;
    asked_ = false;
    lock.unlock();
    const int failure = ::fdatasync(descriptor_) == 0 ? 0 : errno;
    lock.lock();
    if (failure_ == 0) failure_ = failure;
  }
}

Opened_file open_for_reading(const fs::path& path, std::string& problem) {
  // Without O_NONBLOCK, opening a pipe waits for a writer; the opened file is checked below.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    problem = system_error_text();
    return {};
  }
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0) {
    problem = system_error_text();
  } else if (S_ISDIR(opened.st_mode)) {
    problem = "it is a folder, not a file";
  } else if (!S_ISREG(opened.st_mode)) {
    problem = "it is not a regular file";
  }
  // Regular files ignore O_NONBLOCK; it is cleared all the same, as reading assumes blocking.
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (problem.empty() && (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    problem = system_error_text();
  }
  std::FILE* file = problem.empty() ? ::fdopen(descriptor, "rb") : nullptr;
  if (problem.empty() && file == nullptr) problem = system_error_text();
  if (file == nullptr) {
    ::close(descriptor);
    return {};
  }
  return {file, static_cast<std::uint64_t>(opened.st_size)};
}

std::string replace_refusal(const fs::path& path) {
  // The rename would get past a file its owner made read-only; refuse it as a write would.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return system_error_text();
  return {};
}

std::optional<File_identity> file_identity(const fs::path& path) {
  struct stat found {};
  if (::stat(path.c_str(), &found) == 0) {
    return File_identity{static_cast<std::uint64_t>(found.st_dev), static_cast<std::uint64_t>(found.st_ino), {}};
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (::stat(folder.c_str(), &found) != 0) return std::nullopt;
  return File_identity{static_cast<std::uint64_t>(found.st_dev), static_cast<std::uint64_t>(found.st_ino),
                       path.filename().string()};
}

bool is_system_path(const fs::path& path) {
  std::error_code ignored;
  const fs::path absolute = fs::absolute(path, ignored).lexically_normal();
  const auto first_folder = std::next(absolute.begin());
  return first_folder != absolute.end() && (*first_folder == "dev" || *first_folder == "proc");
}

New_file::New_file() = default;

New_file::~New_file() {
  early_sync_.reset();  // its thread uses the descriptor
  if (handle_ >= 0) ::close(descriptor_of(handle_));
  if (name_.empty()) return;
  const Interruptions_held held;
  ::unlink(name_.c_str());
  guarded_name = nullptr;
}

std::string New_file::create_unnamed(const fs::path& folder, const fs::path& replaced) {
#ifdef O_TMPFILE
  // The name is given through /proc; without it such a file could never be named.
  if (::access("/proc/self/fd", X_OK) != 0) return "the process's open files cannot be reached in /proc";
  const fs::path in = folder.empty() ? fs::path(".") : folder;
  const int descriptor = ::open(in.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, creation_mode(replaced));
  if (descriptor < 0) return system_error_text();
  if (std::string problem = take_over_attributes(descriptor, replaced); !problem.empty()) {
    ::close(descriptor);
    return problem;
  }
  handle_ = descriptor;
  return {};
#else
  (void)folder;
  (void)replaced;
  return "this system creates no unnamed files";
#endif
}

std::string New_file::create(const fs::path& path, const fs::path& replaced, bool& name_taken) {
  handle_interruptions();
  int descriptor = -1;
  {
    const Interruptions_held held;
    descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creation_mode(replaced));
    name_taken = descriptor < 0 && errno == EEXIST;
    if (descriptor < 0) return system_error_text();
    name_ = path;
    guarded_name = name_.c_str();
  }
  handle_ = descriptor;
  return take_over_attributes(descriptor, replaced);  // on failure the destructor removes the file
}

std::string New_file::give_name(const fs::path& path, bool& name_taken) {
  handle_interruptions();
  const std::string opened = proc_path_of(descriptor_of(handle_));
  const Interruptions_held held;
  if (::linkat(AT_FDCWD, opened.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    name_taken = errno == EEXIST;
    return system_error_text();
  }
  name_taken = false;
  name_ = path;
  guarded_name = name_.c_str();
  return {};
}

std::string New_file::write(std::string_view bytes) {
  const std::size_t size = bytes.size();
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_of(handle_), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return system_error_text();
    if (written == 0) return system_error_text(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (!early_sync_) early_sync_ = std::make_unique<Early_sync>(descriptor_of(handle_));
  early_sync_->wrote(size);
  return {};
}

std::string New_file::sync() {
  if (const int early_failure = early_sync_ ? early_sync_->finish() : 0; early_failure != 0) {
    return system_error_text(early_failure);
  }
  return ::fsync(descriptor_of(handle_)) == 0 ? std::string() : system_error_text();
}

std::string New_file::close() {
  early_sync_.reset();  // its thread uses the descriptor
  const int descriptor = descriptor_of(handle_);
  handle_ = -1;
  // Some file systems report a failed write only here.
  return ::close(descriptor) == 0 ? std::string() : system_error_text();
}

std::string New_file::move_over(const fs::path& target) {
  {
    const Interruptions_held held;
    if (std::rename(name_.c_str(), target.c_str()) != 0) return system_error_text();
    guarded_name = nullptr;
    name_.clear();
  }
  // The new name lasts only once the folder is on the disk too. The file is already in place,
  // so a folder that cannot be synced (some file systems refuse) is no reason to report a failure.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
  return {};
}

}  // namespace tabvox::file_system
