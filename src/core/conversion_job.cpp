/*
 * Runs one conversion job: load or parse a table, convert it through Base_manager, then save it,
 * dry-run it or print it, and sum up the outcome as a Job_result. A job stops at its first failing
 * stage, and every failure goes through fail, which records the stage, the path blamed and the
 * reason. The documents made here are shared, so the report may keep them.
 */
#include "conversion_job.h"

#include <tinyxml2.h>

#include <filesystem>
#include <memory>

#include "base_manager.h"
#include "path_text.h"
#include "table_bytes.h"
#include "table_file.h"

namespace tabvox {

namespace {

std::size_t file_name_start(const std::string& path) {
  // Both separators are looked for on every platform: "dir/x.ct" and "dir\x.ct" both give 4.
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

// The success text names the file from its last separator on ("/", on Windows also "\\"); a path
// without one is shown whole.
std::string saved_name(const std::filesystem::path& save_path) {
  constexpr const char* separators = std::filesystem::path::preferred_separator == '\\' ? "/\\" : "/";
  const std::string save_file = path_text(save_path);
  const std::size_t separator = save_file.find_last_of(separators);
  // The kept part begins at the separator itself: "out/game.ct" gives "/game.ct".
  return separator == std::string::npos ? save_file : save_file.substr(separator);
}

void fail(Job_result& result, Job_stage stage, const std::filesystem::path& path, std::string reason) {
  result.saved = false;
  // Load and save failures show open_failure_text; a convert failure leaves the message empty, and
  // the reason goes only into failure.
  result.message = stage == Job_stage::convert ? "" : open_failure_text;
  result.failure = Job_failure{stage, path, std::move(reason)};
}

std::string failed_entries_reason(std::size_t failed) {
  return failed == 1 ? "1 entry cannot be converted" : std::to_string(failed) + " entries cannot be converted";
}

// The conversion step for a document the caller keeps (a pointer) or the report keeps (shared).
template <typename Document>
Job_result converted(Emulator* source, Emulator* target, MODE mode, const Document& document,
                     const std::filesystem::path& path) {
  Job_result result;
  try {
    // Document is either a raw pointer or a shared_ptr, and its type picks which convert overload
    // runs.
    result.report = Base_manager(source, target, mode).convert(document);
  } catch (const std::string& refusal) {  // profiles of different consoles
    fail(result, Job_stage::convert, path, refusal);
    return result;
  }
  // Failing entries do not throw. They are counted from the report, and even one fails the job
  // while the report stays in result.
  if (const std::size_t failed = result.report.count(Entry_status::failed); failed > 0) {
    fail(result, Job_stage::convert, path, failed_entries_reason(failed));
  }
  return result;
}

// The jobs' own documents: their reports keep them.
std::shared_ptr<tinyxml2::XMLDocument> new_document() {
  // The first argument turns on entity processing, and PRESERVE_WHITESPACE keeps the whitespace in
  // text as it was read.
  return std::make_shared<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
}

}  // namespace

// Empty when nothing failed; otherwise it reads like "game.ct: 2 entries cannot be converted".
std::string Job_result::problem() const { return failure ? path_text(failure->path) + ": " + failure->reason : ""; }

std::filesystem::path derived_save_path(const std::filesystem::path& load_path) {
  const std::string load_file = path_text(load_path);
  // The search starts at the file name, so a ".ct" in a folder name is ignored, and npos keeps the
  // whole text: "a.ct.bak" gives "a_converted.ct", and "game" gives "game_converted.ct".
  const std::size_t marker = load_file.find(".ct", file_name_start(load_file));
  return path_from_text(load_file.substr(0, marker) + "_converted.ct");
}

Job_result convert_document(Emulator* source, Emulator* target, MODE mode, tinyxml2::XMLDocument& document,
                            const std::filesystem::path& path) {
  return converted(source, target, mode, &document, path);
}

Job_result convert_file(Emulator* source, Emulator* target, MODE mode, const std::filesystem::path& load_file,
                        std::filesystem::path& save_file, Save_mode save_mode) {
  const std::shared_ptr<tinyxml2::XMLDocument> document = new_document();
  if (std::string problem = load_table(*document, load_file); !problem.empty()) {
    Job_result result;
    fail(result, Job_stage::load, load_file, std::move(problem));
    return result;
  }
  // The caller's save_file is written back here, so the caller learns the derived path even if a
  // later step fails.
  if (save_file.empty()) save_file = derived_save_path(load_file);

  Job_result result = converted(source, target, mode, document, load_file);
  if (result.failure) return result;

  // A dry run only asks whether the file could be written. saved stays false unless the mode is
  // write, yet the success text is still set.
  std::string problem = save_mode == Save_mode::dry_run ? dry_save_refusal(save_file) : save_table(*document, save_file);
  if (!problem.empty()) {
    fail(result, Job_stage::save, save_file, std::move(problem));
  } else {
    result.saved = save_mode == Save_mode::write;
    result.message = success_text + saved_name(save_file);
  }
  return result;
}

Bytes_result convert_bytes(Emulator* source, Emulator* target, MODE mode, std::string_view bytes,
                           const std::filesystem::path& name) {
  const std::shared_ptr<tinyxml2::XMLDocument> document = new_document();
  Bytes_result done;
  if (std::string problem = parse_table(*document, bytes); !problem.empty()) {
    fail(done.result, Job_stage::load, name, std::move(problem));
    return done;
  }
  done.result = converted(source, target, mode, document, name);
  if (done.result.failure) return done;
  done.bytes = print_table(*document);
  // Nothing is written; the name shown is the one a save would derive from name: "t.ct" gives
  // "t_converted.ct".
  done.result.message = success_text + path_text(derived_save_path(name).filename());
  return done;
}

}  // namespace tabvox
