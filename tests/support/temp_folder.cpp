/*
 * Creates a uniquely named folder under the system's temporary folder, open to its owner only, and
 * removes it with its contents on destruction. Helpers write, read and list files as raw bytes,
 * and listings come back sorted so tests can compare them directly.
 */
#include "temp_folder.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tabvox::testing {

namespace fs = std::filesystem;

Temp_folder::Temp_folder() {
  // One generator is seeded once and shared by every Temp_folder in the process.
  static std::mt19937 generator{std::random_device{}()};
  for (int tries = 0; tries < 100; ++tries) {
    const fs::path candidate = fs::temp_directory_path() / ("tabvox-test-" + std::to_string(generator()));
    // create_directory returns false when the name is already taken, so another number is tried,
    // up to 100 times, before throwing.
    if (fs::create_directory(candidate)) {
      // replace sets exactly read, write and execute for the owner, which is 0700.
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace);
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

Temp_folder::~Temp_folder() {
  std::error_code ignored;
  // A test may have made parts read-only; open them up again so that removal succeeds.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  // Errors are collected rather than thrown, so the destructor never throws; the folder itself was
  // opened first so that it can be listed.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

fs::path Temp_folder::write(const std::string& name, const std::string& bytes) const {
  // u8path reads the name as UTF-8, so a non-ASCII name maps to the same file on every platform.
  const fs::path file = path_ / fs::u8path(name);
  write_file(file, bytes);
  return file;
}

std::vector<std::string> Temp_folder::names() const { return names_in(path_); }

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> all;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::u8string name = entry.path().filename().u8string();
    // The UTF-8 bytes are copied into a std::string, so names come back in the same encoding write
    // accepts.
    all.emplace_back(name.begin(), name.end());
  }
  // Sorting makes the result independent of the order in which the directory lists entries.
  std::sort(all.begin(), all.end());
  return all;
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void write_file(const fs::path& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  // flush also reports a file that failed to open, since the stream stays failed from then on.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tabvox::testing
