#include "tabvox/report_json.h"

#include <nlohmann/json.hpp>

#include "tabvox/outcome_text.h"
#include "tabvox/path_text.h"

namespace tabvox {

namespace {

// Keys in the order the format documents them.
using json = nlohmann::ordered_json;

constexpr int format_version = 1;

template <typename T>
json or_null(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

// A text of the table's, in UTF-8 as JSON is.
json or_null(const Report& report, const std::optional<std::string_view>& text) {
  return text ? json(report.in_utf8(*text)) : json(nullptr);
}

std::string_view stage_name(Stage stage) {
  switch (stage) {
    case Stage::load: return "load";
    case Stage::check: return "check";
    case Stage::convert: return "convert";
    case Stage::save: return "save";
  }
  return "";
}

json texts(const Report& report, const Entry_texts& texts) {
  json offsets = json::array();
  for (const std::string_view offset : texts.offsets) offsets.push_back(report.in_utf8(offset));
  return {{"address", or_null(report, texts.address)}, {"offsets", std::move(offsets)}};
}

// An old binary table has no lines: its entries and their warnings also name their records
// (null for a group's own entry), and its input names its version. An XML table's report has
// none of these keys.
json entry(const Report& report, const Entry_record& record, bool binary) {
  json shown = {
      {"line", record.line},
      {"description", or_null(report, record.description)},
      {"status", status_name(record.status)},
      {"reason", record.status == Entry_status::converted ? json(nullptr) : json(report.in_utf8(record.reason))},
      {"before", texts(report, record.before)},
      {"after", record.after ? texts(report, *record.after) : json(nullptr)},
      {"location", record.location ? json(location_text(*record.location)) : json(nullptr)},
  };
  if (binary) shown["record"] = or_null(record.record);
  return shown;
}

json warning(const Warning& warning, bool binary) {
  json shown = {{"kind", kind_name(warning.kind)}, {"line", or_null(warning.line)}, {"message", warning.message}};
  if (binary) shown["record"] = or_null(warning.record);
  return shown;
}

json input(const Report_input& in) {
  const Outcome& outcome = in.outcome;
  const Report& report = outcome.report;
  const bool binary = report.binary_version.has_value();
  json entries = json::array();
  for (const Entry_record& record : report.entries) entries.push_back(entry(report, record, binary));
  json warnings = json::array();
  for (const Warning& w : report.warnings) warnings.push_back(warning(w, binary));
  const std::optional<Problem>& problem = outcome.problem;
  json shown = {
      {"input", in.input},
      {"output", or_null(in.output)},
      {"saved", outcome.saved},
      {"dry_run", in.dry_run},
      {"from", outcome.source != nullptr ? outcome.source->get_key() : "auto"},
      {"to", outcome.target != nullptr ? outcome.target->get_key() : any_key},
      {"mode", outcome.mode ? json(*outcome.mode == RELATIVE ? "relative" : "static") : json(nullptr)},
      {"error", problem ? json(path_text(problem->file) + ": " + problem->what) : json(nullptr)},
      {"stage", problem ? json(stage_name(problem->stage)) : json(nullptr)},
      {"summary",
       {{"converted", report.count(Entry_status::converted)},
        {"unchanged", report.count(Entry_status::unchanged)},
        {"failed", report.count(Entry_status::failed)},
        {"warnings", report.warnings.size()}}},
      {"entries", std::move(entries)},
      {"warnings", std::move(warnings)},
  };
  if (binary) shown["binary_version"] = *report.binary_version;
  return shown;
}

}  // namespace

std::string json_report(const std::vector<Report_input>& inputs) {
  json all = json::array();
  for (const Report_input& in : inputs) all.push_back(input(in));
  // Texts from a table in an encoding it does not declare need not be valid UTF-8; they are
  // written with U+FFFD in place of what is not.
  return json{{"tabvox_report", format_version}, {"inputs", std::move(all)}}.dump(-1, ' ', false,
                                                                                  json::error_handler_t::replace);
}

}  // namespace tabvox
