#include "convert/conversion_job.h"

#include <tinyxml2.h>

#include <filesystem>

#include "convert/base_manager.h"
#include "table/table_bytes.h"
#include "table/table_file.h"
#include "text/path_text.h"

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
  return text_for_display(separator == std::string::npos ? save_file : save_file.substr(separator));
}

void fail(Job_result& result, Job_stage stage, const std::filesystem::path& path, std::string reason) {
  result.saved = false;
  // Only a file that cannot be read or written has the window's fixed text before its cause.
  result.message = stage == Job_stage::load || stage == Job_stage::save ? open_failure_text : "";
  result.failure = Job_failure{stage, path, std::move(reason)};
}

std::string failed_entries_reason(std::size_t failed) {
  return failed == 1 ? "1 entry cannot be converted" : std::to_string(failed) + " entries cannot be converted";
}

}  // namespace

std::string Job_result::problem() const {
  return failure ? path_for_display(failure->path) + ": " + failure->reason : "";
}

std::filesystem::path derived_save_path(const std::filesystem::path& load_path) {
  const std::string load_file = path_text(load_path);
  const std::size_t marker = load_file.find(".ct", file_name_start(load_file));
  return path_from_text(load_file.substr(0, marker) + "_converted.ct");
}

namespace {

// What the detection says a table that does not fit its source fits instead.
std::string fit_text(const Detection& detection) {
  if (detection.best.empty()) return "; no emulator profile fits it";
  if (detection.best.size() == 1) {
    const Emulator& best = *detection.best.front();
    return "; it looks made for " + best.get_label() + " (" + best.get_key() + ")";
  }
  return "; it could be made for one of " + best_keys(detection);
}

std::string misfit_reason(const Report& report, const Emulator& source, const std::optional<Detection>& detection) {
  return "does not fit " + source.get_label() + " (" + source.get_key() + "): " +
         std::to_string(report.entries_outside_memory) + " of " + std::to_string(report.located_entries) +
         " converted entries fall outside its console memory" + (detection ? fit_text(*detection) : "");
}

// A table whose places mostly lie outside console memory was made for another emulator: its
// converted entries would point at the wrong memory.
void refuse_misfit(Job_result& result, Loaded_table& table, const Emulator& source, const Job_options& options) {
  if (table.known_detection()) {
    result.detection = table.known_detection();
  } else if (!options.candidates.empty()) {
    result.detection = detect_emulator(result.report, options.candidates);
  }
  fail(result, Job_stage::check, table.path(), misfit_reason(result.report, source, result.detection));
}

Job_result load_failure(const Loaded_table& table) {
  Job_result result;
  fail(result, Job_stage::load, table.path(), table.problem());
  return result;
}

}  // namespace

Job_result convert_loaded(Loaded_table& table, Emulator* source, Emulator* target, MODE mode,
                          const Job_options& options) {
  Job_result result;
  table.mark_converted();
  try {
    // The report keeps the document and reads its records from it when a view asks.
    result.report = Base_manager(source, target, mode).convert(table.shared_document());
  } catch (const std::string& refusal) {  // profiles of different consoles
    fail(result, Job_stage::convert, table.path(), refusal);
    return result;
  }
  if (const std::size_t failed = result.report.count(Entry_status::failed); failed > 0) {
    fail(result, Job_stage::convert, table.path(), failed_entries_reason(failed));
  } else if (result.report.does_not_fit() && !options.force) {
    refuse_misfit(result, table, *source, options);
  } else {
    result.detection = table.known_detection();
  }
  return result;
}

Job_result convert_table(Loaded_table& table, Emulator* source, Emulator* target, MODE mode,
                         std::filesystem::path& save_file, const Job_options& options) {
  if (!table.loaded()) return load_failure(table);
  if (save_file.empty()) save_file = derived_save_path(table.path());

  Job_result result = convert_loaded(table, source, target, mode, options);
  if (result.failure) return result;

  std::string problem =
      options.save == Save_mode::dry_run ? dry_save_refusal(save_file) : save_table(table.document(), save_file);
  if (!problem.empty()) {
    fail(result, Job_stage::save, save_file, std::move(problem));
  } else {
    result.saved = options.save == Save_mode::write;
    result.message = success_text + saved_name(save_file);
  }
  return result;
}

Job_result convert_file(Emulator* source, Emulator* target, MODE mode, const std::filesystem::path& load_file,
                        std::filesystem::path& save_file, const Job_options& options) {
  Loaded_table table = Loaded_table::from_file(load_file);
  return convert_table(table, source, target, mode, save_file, options);
}

Bytes_result convert_bytes(Emulator* source, Emulator* target, MODE mode, std::string_view bytes,
                           const std::filesystem::path& name, const Job_options& options) {
  Loaded_table table = Loaded_table::from_bytes(bytes, name);
  Bytes_result converted;
  if (!table.loaded()) {
    converted.result = load_failure(table);
    return converted;
  }
  converted.result = convert_loaded(table, source, target, mode, options);
  if (converted.result.failure) return converted;
  converted.bytes = print_table(table.document());
  converted.result.message = success_text + path_for_display(derived_save_path(name).filename());
  return converted;
}

}  // namespace tabvox
