#include "conversion_job.h"

#include <tinyxml2.h>

#include "base_manager.h"
#include "path_text.h"
#include "table_file.h"

namespace tabvox {

namespace {

std::size_t file_name_start(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

// The success text names the file from its last separator on ("/", on Windows also "\\"); a path
// without one is shown whole.
std::string saved_name(const std::filesystem::path& save_path) {
  constexpr const char* separators = std::filesystem::path::preferred_separator == '\\' ? "/\\" : "/";
  const std::string save_file = path_text(save_path);
  const std::size_t separator = save_file.find_last_of(separators);
  return separator == std::string::npos ? save_file : save_file.substr(separator);
}

Job_result failure(const std::filesystem::path& path, const std::string& problem) {
  return {false, open_failure_text, path_text(path) + ": " + problem};
}

}  // namespace

std::filesystem::path derived_save_path(const std::filesystem::path& load_path) {
  const std::string load_file = path_text(load_path);
  const std::size_t marker = load_file.find(".ct", file_name_start(load_file));
  return path_from_text(load_file.substr(0, marker) + "_converted.ct");
}

Job_result convert_file(Emulator* source, Emulator* target, MODE mode, const std::filesystem::path& load_file,
                        std::filesystem::path& save_file) {
  Base_manager walker(source, target, mode);
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  if (std::string problem = load_table(document, load_file); !problem.empty()) return failure(load_file, problem);

  if (save_file.empty()) save_file = derived_save_path(load_file);
  walker.convert(&document);

  if (std::string problem = save_table(document, save_file); !problem.empty()) return failure(save_file, problem);
  return {true, success_text + saved_name(save_file), {}};
}

}  // namespace tabvox
