#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // fopencookie
#endif
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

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

// Every signal that ends a process and can be caught, but SIGXFSZ (see File_size_limit_as_error)
// and those that mean the program itself went wrong.
constexpr int interruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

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

// A write over the process's file-size limit raises SIGXFSZ, which ends the process at once
// unless it is ignored; ignored while one write lasts, it makes that write fail with EFBIG.
// A program that ignores or handles the signal itself keeps its own way.
class File_size_limit_as_error {
 public:
  File_size_limit_as_error() {
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    changed_ = ::sigaction(SIGXFSZ, nullptr, &before_) == 0 && before_.sa_handler == SIG_DFL &&
               ::sigaction(SIGXFSZ, &ignored, nullptr) == 0;
  }
  ~File_size_limit_as_error() {
    if (changed_) ::sigaction(SIGXFSZ, &before_, nullptr);
  }
  File_size_limit_as_error(const File_size_limit_as_error&) = delete;
  File_size_limit_as_error& operator=(const File_size_limit_as_error&) = delete;

 private:
  struct sigaction before_ {};
  bool changed_ = false;
};

// The words for a write that failed with `error`: a file-size limit set for the process (ulimit
// -f) is named as such, since the system's "File too large" would blame the table.
std::string write_error_text(int error) {
  rlimit limit{};
  if (error == EFBIG && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    return "file size limit reached";
  }
  return system_error_text(error);
}

#ifdef __EMSCRIPTEN__
// The browser's C library declares extended attributes but has none; the page saves no file.
void take_over_extended_attributes(int, const fs::path&) {}
#else
// Extended attributes that are never carried over: file capabilities would give the new file
// powers as setuid does, which is dropped too.
bool carried_over(std::string_view attribute) { return attribute != "security.capability"; }

// Copies the extended attributes of the file at `replaced` (its access control list among
// them) onto the new file, each one as far as the file system and the process's rights allow.
void take_over_extended_attributes(int descriptor, const fs::path& replaced) {
  ssize_t size = ::listxattr(replaced.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<std::size_t>(size));
  size = ::listxattr(replaced.c_str(), names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    if (!carried_over(name)) continue;
    const ssize_t length = ::getxattr(replaced.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    const ssize_t read = ::getxattr(replaced.c_str(), name, value.data(), value.size());
    if (read >= 0) ::fsetxattr(descriptor, name, value.data(), static_cast<std::size_t>(read), 0);
  }
}
#endif

// Gives the new file the mode of the file it replaces, without setuid and setgid, its owner
// and group as far as this process may (root: both; others: a group they belong to), and its
// extended attributes. The mode comes last, as an access control list sets mode bits too.
std::string take_over_attributes(int descriptor, const fs::path& replaced) {
  struct stat existing {};
  if (::stat(replaced.c_str(), &existing) != 0) return {};
  if (::fchown(descriptor, existing.st_uid, existing.st_gid) != 0) ::fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid);
  take_over_extended_attributes(descriptor, replaced);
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

namespace {

// Bytes read before a reader goes back to the start are kept for it up to this many, and the
// first piece in any case: the XML library reads one buffer's worth to see that there is
// something, then goes back and reads the whole file.
constexpr std::size_t replayed_start = 64 * 1024;

// When the file was last written, and how large it was: what a change while it is read alters.
bool same_contents_time(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

struct Read_once_stream::State {
  State(int descriptor, std::uint64_t size, Byte_watcher& watcher)
      : descriptor(descriptor), size(size), watcher(watcher) {}

  ssize_t read(char* buffer, std::size_t wanted);
  int seek(off64_t& offset, int whence);
  ssize_t fail(std::string why);
  ssize_t read_from_disk(char* buffer, std::size_t wanted);

  const int descriptor;
  const std::uint64_t size;
  Byte_watcher& watcher;
  struct stat at_start {};
  std::uint64_t position = 0;  // where the reader is
  std::uint64_t read_so_far = 0;  // how much came from the disk
  std::string start;              // the first bytes as they were handed out, for a reader that goes back
  std::string problem;
  bool failed = false;
};

ssize_t Read_once_stream::State::fail(std::string why) {
  failed = true;
  problem = std::move(why);
  errno = EIO;
  return -1;
}

ssize_t Read_once_stream::State::read(char* buffer, std::size_t wanted) {
  if (failed) {
    errno = EIO;
    return -1;
  }
  if (position < read_so_far) {
    if (position >= start.size()) return fail("the file was read out of order");
    const std::size_t replayed = std::min<std::uint64_t>(wanted, start.size() - position);
    std::memcpy(buffer, start.data() + position, replayed);
    position += replayed;
    return static_cast<ssize_t>(replayed);
  }
  if (position > read_so_far) return fail("the file was read out of order");
  if (position == size) return 0;
  return read_from_disk(buffer, std::min<std::uint64_t>(wanted, size - position));
}

ssize_t Read_once_stream::State::read_from_disk(char* buffer, std::size_t wanted) {
  ssize_t got = 0;
  do {
    got = ::read(descriptor, buffer, wanted);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return fail(system_error_text());
  if (got == 0) return fail("the file changed while it was read; convert it again");
  const auto taken = static_cast<std::size_t>(got);
  if (!watcher.take(std::span<char>(buffer, taken))) return fail({});
  // The first piece is always kept, whatever the size of the reader's buffer.
  if (start.size() == read_so_far && (read_so_far == 0 || read_so_far + taken <= replayed_start)) {
    start.append(buffer, taken);
  }
  read_so_far += taken;
  position += taken;
  if (read_so_far == size) {
    struct stat at_end {};
    if (::fstat(descriptor, &at_end) != 0 || !same_contents_time(at_start, at_end)) {
      return fail("the file changed while it was read; convert it again");
    }
    if (!watcher.finish()) return fail({});
  }
  return got;
}

int Read_once_stream::State::seek(off64_t& offset, int whence) {
  const std::uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? position : size;
  const auto target = static_cast<std::int64_t>(base) + offset;
  if (target < 0 || static_cast<std::uint64_t>(target) > size) {
    errno = EINVAL;
    return -1;
  }
  position = static_cast<std::uint64_t>(target);
  offset = target;
  return 0;
}

namespace {

extern "C" ssize_t read_once_cookie_read(void* state, char* buffer, std::size_t wanted) {
  return static_cast<Read_once_stream::State*>(state)->read(buffer, wanted);
}

extern "C" int read_once_cookie_seek(void* state, off64_t* offset, int whence) {
  return static_cast<Read_once_stream::State*>(state)->seek(*offset, whence);
}

extern "C" int read_once_cookie_close(void* /*state*/) { return 0; }

}  // namespace

Read_once_stream::Read_once_stream(const Opened_file& opened, Byte_watcher& watcher)
    : state_(std::make_unique<State>(::fileno(opened.file), opened.size, watcher)) {
  if (::fstat(state_->descriptor, &state_->at_start) != 0) return;
  const cookie_io_functions_t functions{read_once_cookie_read, nullptr, read_once_cookie_seek, read_once_cookie_close};
  file_ = ::fopencookie(state_.get(), "rb", functions);
}

Read_once_stream::~Read_once_stream() {
  if (file_ != nullptr) std::fclose(file_);
}

const std::string& Read_once_stream::problem() const { return state_->problem; }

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
  const fs::path named = through_links(path);
  const fs::path folder = named.has_parent_path() ? named.parent_path() : fs::path(".");
  if (::stat(folder.c_str(), &found) != 0) return std::nullopt;
  return File_identity{static_cast<std::uint64_t>(found.st_dev), static_cast<std::uint64_t>(found.st_ino),
                       named.filename().string()};
}

bool is_system_path(const fs::path& path) {
  std::error_code failed;
  const fs::path absolute = fs::absolute(path, failed);
  // The folder as the system finds it: its links followed, ".." taken after them.
  fs::path folder = fs::weakly_canonical(absolute.parent_path(), failed);
  if (failed) folder = absolute.parent_path().lexically_normal();
  const auto first_folder = std::next(folder.begin());
  return first_folder != folder.end() && (*first_folder == "dev" || *first_folder == "proc");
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
  const File_size_limit_as_error limit_as_error;
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_of(handle_), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return write_error_text(errno);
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

std::string New_file::close_and_move_over(const fs::path& target) {
  early_sync_.reset();  // its thread uses the descriptor
  const int descriptor = descriptor_of(handle_);
  handle_ = -1;
  // Some file systems report a failed write only here.
  if (::close(descriptor) != 0) return system_error_text();
  {
    const Interruptions_held held;
    // A file named `target` itself is in place already.
    if (name_ != target && std::rename(name_.c_str(), target.c_str()) != 0) return system_error_text();
    guarded_name = nullptr;
    name_.clear();
  }
  // The new name lasts only once the folder is on the disk too. The file is already in place,
  // so a folder that cannot be synced (some file systems refuse) is no reason to report a failure.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (const int folder_descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder_descriptor >= 0) {
    ::fsync(folder_descriptor);
    ::close(folder_descriptor);
  }
  return {};
}

}  // namespace tabvox::file_system
