#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tabvox::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class Temp_folder {
 public:
  Temp_folder();
  ~Temp_folder();
  Temp_folder(const Temp_folder&) = delete;
  Temp_folder& operator=(const Temp_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::filesystem::path write(const std::string& name, const std::string& bytes) const;
  std::vector<std::string> names() const;  // sorted, hidden files included

 private:
  std::filesystem::path path_;
};

// The names in a folder, sorted, hidden ones included.
std::vector<std::string> names_in(const std::filesystem::path& folder);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

}  // namespace tabvox::testing
