/*
 * Converts a loaded table's document between two emulator profiles and reduces the outcome to at
 * most one Problem for the caller. convert_loaded marks the table converted and runs Base_manager
 * over the shared document. It then checks, in order, for a refusal thrown as a string, for failed
 * entries, and for whether the converted entries fit the source's console memory. Only the misfit
 * case gets a detection, either one already known or one scored from the report against the
 * candidate profiles. The helpers in the anonymous namespace only build reason texts and point a
 * problem at its first failing entry.
 */
#include "convert/conversion_job.h"

#include <tinyxml2.h>

#include <filesystem>
#include <string>

#include "convert/base_manager.h"
#include "detect/detection.h"
#include "table/loaded_table.h"

namespace tabvox {

namespace {

std::string failed_entries_reason(std::size_t failed) {
  // Picks the singular or plural form: 1 gives "1 entry cannot be converted", while 3 gives "3
  // entries cannot be converted".
  return failed == 1 ? "1 entry cannot be converted" : std::to_string(failed) + " entries cannot be converted";
}

// What the detection says a table that does not fit its source fits instead.
std::string fit_text(const Detection& detection) {
  if (detection.best.empty()) return "; no emulator profile fits it";
  if (detection.best.size() == 1) {
    const Emulator& best = *detection.best.front();
    return "; it looks made for " + best.get_label() + " (" + best.get_key() + ")";
  }
  // Two or more best profiles are listed by their keys, joined with commas in list order.
  return "; it could be made for one of " + best_keys(detection);
}

std::string misfit_reason(const Report& report, const Emulator& source, const std::optional<Detection>& detection) {
  return "does not fit " + source.get_label() + " (" + source.get_key() + "): " +
         std::to_string(report.entries_outside_memory) + " of " + std::to_string(report.located_entries) +
         " converted entries fall outside its console memory" + (detection ? fit_text(*detection) : "");
}

// The first failing entry, where the problem names one.
void name_first_failure(Problem& problem, const Report& report) {
  for (const Entry_record& record : report.entries) {
    if (record.status != Entry_status::failed) continue;
    problem.line = record.line;
    problem.entry = std::string(record.description.value_or(""));
    return;
  }
}

}  // namespace

Conversion convert_loaded(Loaded_table& table, Emulator* source, Emulator* target, MODE mode, const Fit_check& check) {
  Conversion result;
  // The mark is set before the conversion is tried, so it stays set even when the conversion
  // throws or reports failures.
  table.mark_converted();
  try {
    // The report keeps the document and reads its records from it when a view asks.
    result.report = Base_manager(source, target, mode).convert(table.shared_document());
  } catch (const std::string& refusal) {  // profiles of different consoles
    result.problem = Problem{Stage::convert, table.path(), std::nullopt, {}, refusal};
    return result;
  }
  // Failed entries take precedence, so a table with any failure never reaches the fit check, even
  // if it also does not fit.
  if (const std::size_t failed = result.report.count(Entry_status::failed); failed > 0) {
    result.problem = Problem{Stage::convert, table.path(), std::nullopt, {}, failed_entries_reason(failed)};
    name_first_failure(*result.problem, result.report);
  } else if (result.report.does_not_fit() && !check.force) {
    // A known detection that holds a value is used instead of scoring. A null pointer or an empty
    // optional falls through to the candidates. With no candidates the detection stays empty, and
    // the reason then says nothing about what the table fits.
    if (check.known != nullptr && *check.known) {
      result.detection = *check.known;
    } else if (!check.candidates.empty()) {
      result.detection = detect_emulator(result.report, check.candidates);
    }
    result.problem = Problem{Stage::check, table.path(), std::nullopt, {},
                             misfit_reason(result.report, *source, result.detection)};
  }
  return result;
}

}  // namespace tabvox
