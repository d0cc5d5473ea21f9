#include "tabvox/report_json.h"

#include <nlohmann/json.hpp>

#include "tabvox/outcome_text.h"

namespace tabvox {

namespace {

// Keys in the order the format documents them.
using json = nlohmann::ordered_json;

constexpr int format_version = 1;

template <typename T>
json or_null(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

json or_null(const std::optional<std::string_view>& text) { return text ? json(std::string(*text)) : json(nullptr); }

std::string_view stage_name(Stage stage) {
  switch (stage) {
    case Stage::load: return "load";
    case Stage::check: return "check";
    case Stage::convert: return "convert";
    case Stage::save: return "save";
  }
  return "";
}

json texts(const Entry_texts& texts) {
  json offsets = json::array();
  for (const std::string_view offset : texts.offsets) offsets.push_back(std::string(offset));
  return {{"address", or_null(texts.address)}, {"offsets", std::move(offsets)}};
}

json entry(const Entry_record& record) {
  return {
      {"line", record.line},
      {"description", or_null(record.description)},
      {"status", status_name(record.status)},
      {"reason", record.status == Entry_status::converted ? json(nullptr) : json(std::string(record.reason))},
      {"before", texts(record.before)},
      {"after", record.after ? texts(*record.after) : json(nullptr)},
      {"location", record.location ? json(location_text(*record.location)) : json(nullptr)},
  };
}

json warning(const Warning& warning) {
  return {{"kind", kind_name(warning.kind)}, {"line", or_null(warning.line)}, {"message", warning.message}};
}

json input(const Report_input& in) {
  const Outcome& outcome = in.outcome;
  const Report& report = outcome.report;
  json entries = json::array();
  for (const Entry_record& record : report.entries) entries.push_back(entry(record));
  json warnings = json::array();
  for (const Warning& w : report.warnings) warnings.push_back(warning(w));
  const std::optional<Problem>& problem = outcome.problem;
  return {
      {"input", in.input},
      {"output", or_null(in.output)},
      {"saved", outcome.saved},
      {"dry_run", in.dry_run},
      {"from", outcome.source != nullptr ? outcome.source->get_key() : "auto"},
      {"to", outcome.target != nullptr ? outcome.target->get_key() : any_key},
      {"mode", outcome.mode ? json(*outcome.mode == RELATIVE ? "relative" : "static") : json(nullptr)},
      {"error", problem ? json(problem_text(*problem)) : json(nullptr)},
      {"stage", problem ? json(stage_name(problem->stage)) : json(nullptr)},
      {"summary",
       {{"converted", report.count(Entry_status::converted)},
        {"unchanged", report.count(Entry_status::unchanged)},
        {"failed", report.count(Entry_status::failed)},
        {"warnings", report.warnings.size()}}},
      {"entries", std::move(entries)},
      {"warnings", std::move(warnings)},
  };
}

}  // namespace

std::string json_report(const std::vector<Report_input>& inputs) {
  json all = json::array();
  for (const Report_input& in : inputs) all.push_back(input(in));
  // Texts from a table need not be valid UTF-8; they are written with U+FFFD in place of what is not.
  return json{{"tabvox_report", format_version}, {"inputs", std::move(all)}}.dump(-1, ' ', false,
                                                                                  json::error_handler_t::replace);
}

}  // namespace tabvox
