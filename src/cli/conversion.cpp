#include "conversion.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "conversion_job.h"
#include "profile_keys.h"
#include "report_json.h"
#include "report_text.h"

namespace tabvox::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* program = "tabvox-convert";

std::string full_path(const std::string& path) {
  std::error_code failed;
  const fs::path absolute = fs::absolute(path, failed);
  return failed ? path : absolute.lexically_normal().string();
}

Job_result refused(Job_stage stage, const std::string& path, std::string reason) {
  Job_result result;
  result.failure = Job_failure{stage, path, std::move(reason)};
  return result;
}

Job_result converted(Emulator* source, Emulator* target, const Conversion_request& request, const std::string& input,
                     std::string output) {
  try {
    return tabvox::convert_file(source, target, request.mode, input, output,
                                request.dry_run ? Save_mode::dry_run : Save_mode::write);
  } catch (const std::exception& e) {
    return refused(Job_stage::convert, input, e.what());
  }
}

// The result lines of one input: where it was saved, or one line per thing that went wrong.
std::vector<std::string> failure_lines(const std::string& input, const Job_result& result) {
  const Job_failure& failure = *result.failure;
  if (failure.stage == Job_stage::save) return {input + ": not saved: " + failure.path + ": " + failure.reason};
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
  const std::unique_ptr<Emulator> source(Emulator::get_instance(request.from));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(request.to));
  // With a JSON report, standard output holds that document alone.
  std::ostream& results = request.report == Report_form::json ? err : out;

  bool all_saved = true;
  std::vector<Report_input> reported;
  // Full paths written so far: no input overwrites another's output ("a.ct", "a.cta"), and no
  // input is read after an earlier one replaced it ("a.ct", "a_converted.ct").
  std::set<std::string> written;
  for (const std::string& input : request.inputs) {
    const std::string output = request.output.empty() ? tabvox::derived_save_path(input) : request.output;
    Job_result result;
    if (written.count(full_path(output)) != 0) {
      result = refused(Job_stage::save, output, "it was already written for an earlier input");
    } else if (written.count(full_path(input)) != 0) {
      result = refused(Job_stage::load, input, "not converted: it was replaced by the output of an earlier input");
    } else {
      result = converted(source.get(), target.get(), request, input, output);
    }

    if (!result.failure) {
      written.insert(full_path(output));
      results << input << (request.dry_run ? ": would be saved to " : ": saved to ") << full_path(output) << '\n';
    } else {
      all_saved = false;
      for (const std::string& line : failure_lines(input, result)) err << program << ": " << line << '\n';
    }
    const bool loaded = !result.failure || result.failure->stage != Job_stage::load;
    if (request.report == Report_form::text && loaded) out << report_text(result.report);
    if (request.report == Report_form::json) {
      reported.push_back({input, loaded ? std::optional(full_path(output)) : std::nullopt,
                          std::string(profile_key(request.from)), std::string(profile_key(request.to)), request.mode,
                          request.dry_run, std::move(result)});
    }
  }
  if (request.report == Report_form::json) out << json_report(reported) << '\n';
  return all_saved ? exit_converted : exit_input_failed;
}

}  // namespace tabvox::cli
