#include "robustness_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tabvox::testing {

namespace fs = std::filesystem;

Temp_folder::Temp_folder() {
  std::string pattern = (fs::temp_directory_path() / "tabvox-robust-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

Temp_folder::~Temp_folder() {
  std::error_code ignored;
  // A test may have made parts read-only; open them up again so that removal succeeds.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

fs::path Temp_folder::write(const std::string& name, const std::string& bytes) const {
  const fs::path file = path_ / fs::u8path(name);
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::vector<std::string> Temp_folder::names() const {
  std::vector<std::string> all;
  for (const auto& entry : fs::directory_iterator(path_)) all.push_back(entry.path().filename().string());
  std::sort(all.begin(), all.end());
  return all;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string table_with(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CheatTable CheatEngineTableVersion=\"45\">\n  <CheatEntries>\n" +
         entries + "\n  </CheatEntries>\n</CheatTable>\n";
}

Job_result convert_to_epsxe_170(const fs::path& input, const fs::path& output) {
  const std::unique_ptr<Emulator> source(Emulator::get_instance(EPSXE_205));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(EPSXE_170));
  std::string save_file = output.string();
  return convert_file(source.get(), target.get(), STATIC, input.string(), save_file);
}

int exit_status_in_child(const std::function<int()>& step) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(step());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace tabvox::testing
