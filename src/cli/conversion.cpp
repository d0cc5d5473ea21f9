#include "conversion.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tabvox/outcome_text.h"
#include "tabvox/path_text.h"
#include "tabvox/report_json.h"
#include "tabvox/report_text.h"
#include "tabvox/warning_groups.h"

namespace tabvox::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* program = "tabvox-convert";

fs::path full_path(const fs::path& path) {
  std::error_code failed;
  const fs::path absolute = fs::absolute(path, failed);
  return failed ? path : absolute.lexically_normal();
}

// The command line's own words after the core's: what to type instead, and why a file that
// --no-clobber kept was not replaced.
void add_hint(Outcome& outcome) {
  if (outcome.refusal == Refusal::unclear_source) outcome.problem->what += "; name its source with --from";
  if (outcome.status == Status::declined) {
    outcome.problem = Problem{Stage::save, outcome.output, std::nullopt, {}, "it exists, and -n leaves it as it is"};
  }
}

// Where a converted table went: "saved to <path>", "replaced <path>" where a file was, and what a
// dry run would do.
std::string result_text(const Outcome& outcome, bool dry_run) {
  const std::string output = path_for_display(full_path(outcome.output));
  if (outcome.replaced) return (dry_run ? "would replace " : "replaced ") + output;
  return (dry_run ? "would be saved to " : "saved to ") + output;
}

// The result lines of one input that did not convert, `input` as it is shown: one line per thing
// that went wrong.
std::vector<std::string> failure_lines(const std::string& input, const Outcome& outcome) {
  const Problem& problem = *outcome.problem;
  if (problem.stage == Stage::save) {
    return {input + ": not saved: " + path_for_display(problem.file) + ": " + problem.what};
  }
  if (problem.stage == Stage::convert && outcome.report.count(Entry_status::failed) > 0) {
    std::vector<std::string> lines;
    for (const Entry_record& record : outcome.report.entries) {
      if (record.status == Entry_status::failed) lines.push_back(input + ": " + failed_entry_text(record));
    }
    return lines;
  }
  if (outcome.refusal == Refusal::misfit) return {input + ": " + problem.what + "; --force converts it anyway"};
  return {input + ": " + problem.what};
}

// Warnings follow the result line, on standard error whatever else is printed: one line for the
// entries that share a warning.
void print_warnings(const std::string& input, const Report& report, std::ostream& err) {
  for (const Warning_group& group : group_warnings(report.warnings)) {
    err << input << ": warning: " << warning_group_text(group) << '\n';
  }
}

}  // namespace

int convert_inputs(const Command& command, std::ostream& out, std::ostream& err) {
  const Request& request = command.request;
  // With a JSON report, standard output holds that document alone.
  std::ostream& results = command.report == Report_form::json ? err : out;

  bool all_saved = true;
  std::vector<Report_input> reported;
  run(request, [&](Outcome&& outcome) {
    const std::string input = path_for_display(outcome.input);
    add_hint(outcome);
    if (outcome.source_detected) results << input << ": made for " << detection_text(*outcome.detection) << '\n';
    if (outcome.status == Status::converted) {
      results << input << ": " << result_text(outcome, request.dry_run) << '\n';
      print_warnings(input, outcome.report, err);
    } else {
      all_saved = false;
      for (const std::string& line : failure_lines(input, outcome)) err << program << ": " << line << '\n';
    }
    if (command.report == Report_form::text && outcome.read()) out << report_text(outcome.report);
    if (command.report == Report_form::json) {
      // Held until every input is done: with copies of its texts instead of its whole table. The
      // names stay as they are, for JSON escapes them.
      outcome.report = outcome.report.standalone();
      const std::optional<std::string> output =
          outcome.read() ? std::optional(path_text(full_path(outcome.output))) : std::nullopt;
      reported.push_back({path_text(outcome.input), output, request.dry_run, std::move(outcome)});
    }
  });
  if (command.report == Report_form::json) out << json_report(reported) << '\n';
  return all_saved ? exit_converted : exit_input_failed;
}

}  // namespace tabvox::cli
