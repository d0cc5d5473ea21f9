#include "conversion.h"

#include <exception>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "any/any_emulator.h"
#include "convert/conversion_job.h"
#include "detection_report.h"
#include "file/file_system.h"
#include "report/report_json.h"
#include "report/report_text.h"
#include "table/loaded_table.h"
#include "text/path_text.h"

namespace tabvox::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* program = "tabvox-convert";

fs::path full_path(const fs::path& path) {
  std::error_code failed;
  const fs::path absolute = fs::absolute(path, failed);
  return failed ? path : absolute.lexically_normal();
}

Job_result refused(Job_stage stage, const fs::path& path, std::string reason) {
  Job_result result;
  result.failure = Job_failure{stage, path, std::move(reason)};
  return result;
}

// --from auto: the one profile that fits the table best, or nullptr with the reason in `result`.
Emulator* detected_source(const Conversion_request& request, Loaded_table& table, Job_result& result,
                          std::ostream& results) {
  const Detection& detection = table.detection(request.candidates);
  if (detection.best.size() != 1) {
    const std::string found =
        detection.best.empty() ? "no emulator profile fits" : "it could be " + detection_text(detection);
    result = refused(Job_stage::convert, table.path(), "not converted: " + found + "; name its source with --from");
  } else if (request.to != nullptr && !detection.best.front()->same_console(*request.to)) {
    const Emulator* source = detection.best.front();
    result = refused(Job_stage::convert, table.path(),
                     "not converted: it looks made for " + source->get_key() + " (" + source->get_label() +
                         "), which emulates " + source->get_console_name() + ", not " +
                         request.to->get_console_name());
  } else {
    results << path_text(table.path()) << ": made for " << detection_text(detection) << '\n';
    return detection.best.front();
  }
  return nullptr;
}

// --to any: the any-profile, or none yet when the source is still to be detected.
bool is_any_target(const Emulator* target) { return target == nullptr || is_any_profile(*target); }

// Reads the input once; the detection of an automatic source and the conversion both use it. An
// any target is that of the source's console.
Job_result converted(const Conversion_request& request, const fs::path& input, fs::path output, Emulator*& source,
                     Emulator*& target, std::ostream& results) {
  try {
    Loaded_table table = Loaded_table::from_file(input);
    if (!table.loaded()) return refused(Job_stage::load, input, table.problem());
    Job_result result;
    if (source == nullptr && (source = detected_source(request, table, result, results)) == nullptr) return result;
    if (target == nullptr) target = request.any_targets->any_for(source->get_console_name());
    const Job_options options{request.dry_run ? Save_mode::dry_run : Save_mode::write, request.force,
                              request.candidates};
    return tabvox::convert_table(table, source, target, request.mode, output, options);
  } catch (const std::bad_alloc&) {
    return refused(Job_stage::convert, input, "not enough memory to convert it");
  } catch (const std::exception& e) {
    return refused(Job_stage::convert, input, e.what());
  }
}

// The result lines of one input: where it was saved, or one line per thing that went wrong.
std::vector<std::string> failure_lines(const std::string& input, const Job_result& result) {
  const Job_failure& failure = *result.failure;
  if (failure.stage == Job_stage::save) return {input + ": not saved: " + path_text(failure.path) + ": " + failure.reason};
  if (failure.stage == Job_stage::convert && result.report.count(Entry_status::failed) > 0) {
    std::vector<std::string> lines;
    for (const Entry_record& record : result.report.entries) {
      if (record.status == Entry_status::failed) lines.push_back(input + ": " + failed_entry_text(record));
    }
    return lines;
  }
  if (failure.stage == Job_stage::check) return {input + ": " + failure.reason + "; --force converts it anyway"};
  return {input + ": " + failure.reason};
}

// Warnings follow the result line, on standard error whatever else is printed.
void print_warnings(const std::string& input, const Report& report, std::ostream& err) {
  for (const Warning& warning : report.warnings) {
    err << input << ": warning: ";
    if (warning.line) err << "line " << *warning.line << ": ";
    err << warning.message << '\n';
  }
}

}  // namespace

int convert_inputs(const Conversion_request& request, std::ostream& out, std::ostream& err) {
  // With a JSON report, standard output holds that document alone.
  std::ostream& results = request.report == Report_form::json ? err : out;

  bool all_saved = true;
  std::vector<Report_input> reported;
  // The files written so far: no input overwrites another's output ("a.ct", "a.cta", also by
  // way of a folder link), and no input is read after an earlier one replaced it ("a.ct",
  // "a_converted.ct"). A dry run writes nothing, so it has nothing to guard.
  std::set<file_system::File_identity> written;
  const auto was_written = [&written](const fs::path& path) {
    const auto identity = file_system::file_identity(path);
    return identity && written.count(*identity) != 0;
  };
  for (const fs::path& input : request.inputs) {
    const std::string input_text = path_text(input);
    const fs::path output = request.output.empty() ? tabvox::derived_save_path(input) : request.output;
    Emulator* source = request.from;
    Emulator* target = request.to;
    Job_result result;
    if (request.output.empty() && file_system::is_system_path(input)) {
      result = refused(Job_stage::load, input, "not converted: an input under /dev or /proc needs -o OUTPUT");
    } else if (was_written(output)) {
      result = refused(Job_stage::save, output, "it was already written for an earlier input");
    } else if (was_written(input)) {
      result = refused(Job_stage::load, input, "not converted: it was replaced by the output of an earlier input");
    } else {
      result = converted(request, input, output, source, target, results);
    }

    if (!result.failure) {
      // A dry run replaces nothing, so a later input that an earlier one would have replaced is still read.
      if (const auto identity = file_system::file_identity(output); identity && !request.dry_run) {
        written.insert(*identity);
      }
      results << input_text << (request.dry_run ? ": would be saved to " : ": saved to ")
              << path_text(full_path(output)) << '\n';
      print_warnings(input_text, result.report, err);
    } else {
      all_saved = false;
      for (const std::string& line : failure_lines(input_text, result)) err << program << ": " << line << '\n';
    }
    const bool loaded = !result.failure || result.failure->stage != Job_stage::load;
    if (request.report == Report_form::text && loaded) out << report_text(result.report);
    if (request.report == Report_form::json) {
      // Held until every input is done: with copies of its texts instead of its whole table.
      result.report = result.report.standalone();
      reported.push_back({input_text, loaded ? std::optional(path_text(full_path(output))) : std::nullopt,
                          source != nullptr ? source->get_key() : "auto",
                          target != nullptr ? target->get_key() : any_key,
                          is_any_target(target) ? std::nullopt : std::optional(request.mode), request.dry_run,
                          std::move(result)});
    }
  }
  if (request.report == Report_form::json) out << json_report(reported) << '\n';
  return all_saved ? exit_converted : exit_input_failed;
}

}  // namespace tabvox::cli
