#include "conversion.h"

#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "conversion_job.h"
#include "detection_report.h"
#include "path_text.h"
#include "report_json.h"
#include "report_text.h"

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

Job_result converted(Emulator* source, const Conversion_request& request, const fs::path& input, fs::path output) {
  try {
    return tabvox::convert_file(source, request.to, request.mode, input, output,
                                request.dry_run ? Save_mode::dry_run : Save_mode::write);
  } catch (const std::exception& e) {
    return refused(Job_stage::convert, input, e.what());
  }
}

// --from auto: the one profile that fits the input best, or nullptr with the reason in `result`.
Emulator* detected_source(const Conversion_request& request, const fs::path& input, Job_result& result,
                          std::ostream& results) {
  const Table_detection table = detect_table(input, request.candidates);
  const Detection& detection = table.detection;
  if (!table.problem.empty()) {
    result = refused(Job_stage::load, input, table.problem);
  } else if (detection.best.size() != 1) {
    const std::string found =
        detection.best.empty() ? "no emulator profile fits" : "it could be " + detection_text(detection);
    result = refused(Job_stage::convert, input, "not converted: " + found + "; name its source with --from");
  } else if (!detection.best.front()->same_console(*request.to)) {
    const Emulator* source = detection.best.front();
    result = refused(Job_stage::convert, input,
                     "not converted: it looks made for " + source->get_key() + " (" + source->get_name() + " " +
                         source->get_version() + "), which emulates " + source->get_console_name() + ", not " +
                         request.to->get_console_name());
  } else {
    results << path_text(input) << ": made for " << detection_text(detection) << '\n';
    return detection.best.front();
  }
  return nullptr;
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
  return {input + ": " + failure.reason};
}

}  // namespace

int convert_inputs(const Conversion_request& request, std::ostream& out, std::ostream& err) {
  // With a JSON report, standard output holds that document alone.
  std::ostream& results = request.report == Report_form::json ? err : out;

  bool all_saved = true;
  std::vector<Report_input> reported;
  // Full paths written so far: no input overwrites another's output ("a.ct", "a.cta"), and no
  // input is read after an earlier one replaced it ("a.ct", "a_converted.ct").
  std::set<fs::path> written;
  for (const fs::path& input : request.inputs) {
    const std::string input_text = path_text(input);
    const fs::path output = request.output.empty() ? tabvox::derived_save_path(input) : request.output;
    Emulator* source = request.from;
    Job_result result;
    if (written.count(full_path(output)) != 0) {
      result = refused(Job_stage::save, output, "it was already written for an earlier input");
    } else if (written.count(full_path(input)) != 0) {
      result = refused(Job_stage::load, input, "not converted: it was replaced by the output of an earlier input");
    } else if (source != nullptr || (source = detected_source(request, input, result, results)) != nullptr) {
      result = converted(source, request, input, output);
    }

    if (!result.failure) {
      written.insert(full_path(output));
      results << input_text << (request.dry_run ? ": would be saved to " : ": saved to ")
              << path_text(full_path(output)) << '\n';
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
                          source != nullptr ? source->get_key() : "auto", request.to->get_key(), request.mode,
                          request.dry_run, std::move(result)});
    }
  }
  if (request.report == Report_form::json) out << json_report(reported) << '\n';
  return all_saved ? exit_converted : exit_input_failed;
}

}  // namespace tabvox::cli
