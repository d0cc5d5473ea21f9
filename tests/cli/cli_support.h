#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cli_test {

namespace fs = std::filesystem;

struct Run_result {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs tabvox-convert with `arguments` in the folder `cwd`, standard input closed, and waits.
Run_result run_converter(const std::vector<std::string>& arguments, const fs::path& cwd);

// A fresh folder under the system's temporary folder, removed with everything in it.
class Temporary_folder {
 public:
  Temporary_folder();
  ~Temporary_folder();
  Temporary_folder(const Temporary_folder&) = delete;
  Temporary_folder& operator=(const Temporary_folder&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& content);

// The names in a folder, sorted, hidden ones included.
std::vector<std::string> names_in(const fs::path& folder);

// The bundled sample table (ePSXe 2.0.5: plain, module-relative, grouped and pointer entries).
std::string sample_table();

// A small table whose entries hold the given Address texts, one entry each, named "Entry <n>".
std::string table_with_addresses(const std::vector<std::string>& addresses);

}  // namespace cli_test
