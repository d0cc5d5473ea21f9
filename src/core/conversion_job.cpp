#include "conversion_job.h"

#include <tinyxml2.h>

#include "base_manager.h"
#include "path_text.h"
#include "table_bytes.h"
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

// What every job shares: the walker, built first so that a console mismatch is refused before
// the table is read, and the document read the way the table format wants.
struct Job_steps {
  Job_steps(Emulator* source, Emulator* target, MODE mode) : walker(source, target, mode) {}
  Base_manager walker;
  tinyxml2::XMLDocument document{true, tinyxml2::PRESERVE_WHITESPACE};
};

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
  Job_steps job(source, target, mode);
  if (std::string problem = load_table(job.document, load_file); !problem.empty()) return failure(load_file, problem);

  if (save_file.empty()) save_file = derived_save_path(load_file);
  job.walker.convert(&job.document);

  if (std::string problem = save_table(job.document, save_file); !problem.empty()) return failure(save_file, problem);
  return {true, success_text + saved_name(save_file), {}};
}

Bytes_result convert_bytes(Emulator* source, Emulator* target, MODE mode, std::string_view bytes) {
  Job_steps job(source, target, mode);
  if (std::string problem = parse_table(job.document, bytes); !problem.empty()) return {false, problem, {}};
  job.walker.convert(&job.document);
  return {true, {}, print_table(job.document)};
}

}  // namespace tabvox
