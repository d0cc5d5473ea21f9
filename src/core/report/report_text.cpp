/*
 * Formats a Report as text for people: a header, one line per entry with its place, padded
 * description and outcome, then the warnings, a note on the binary format when there is one, and a
 * summary line. The place is a line number, or the record number when the table came from an old
 * binary table. Width is counted in UTF-8 letters, so padding lines up for non-ASCII descriptions.
 * Failed entries can also be listed on their own, capped at a given number with a count of the
 * rest.
 */
#include "tabvox/report_text.h"

#include <algorithm>

#include "text/excerpt.h"

namespace tabvox {

namespace {

constexpr std::size_t description_width = 32;

// Letters, not bytes: a UTF-8 continuation byte adds no width.
std::size_t width_of(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(std::string text, std::size_t width) {
  const std::size_t used = width_of(text);
  // Text as wide as the width or wider comes back untouched; it is never cut.
  if (used < width) text.append(width - used, ' ');
  return text;
}

std::string right_aligned(const std::string& text, std::size_t width) {
  // Measures bytes, which equals the width for the digit strings given here: "7" in width 4
  // becomes three spaces then 7.
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string texts(const Entry_texts& texts) {
  // An entry with no Address text shows (no text); its offsets follow in brackets,
  // comma-separated, and the brackets are left out when there are none.
  std::string shown = texts.address ? excerpt(*texts.address) : "(no text)";
  if (texts.offsets.empty()) return shown;
  shown += " [";
  for (std::size_t i = 0; i < texts.offsets.size(); ++i) {
    if (i > 0) shown += ", ";
    shown += excerpt(texts.offsets[i]);
  }
  return shown + "]";
}

std::string outcome(const Entry_record& record) {
  switch (record.status) {
    // Only converted records carry after texts, so only this case reads them.
    case Entry_status::converted: return texts(record.before) + " → " + texts(*record.after);
    case Entry_status::unchanged: return "unchanged (" + std::string(record.reason) + ")";
    case Entry_status::failed: return "failed: " + std::string(record.reason);
  }
  return "";
}

std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string report_text(const Report& report) {
  // A table read from an old binary table has no lines: its entries go by their records.
  const bool by_record = report.binary_version.has_value();
  std::string text =
      (by_record ? "record  " : "line  ") + padded("description", description_width) + "  before → after\n";
  for (const Entry_record& record : report.entries) {
    const std::string place =
        by_record ? (record.record ? std::to_string(*record.record) : "") : std::to_string(record.line);
    // Width 6 for records and 4 for lines, plus the two spaces, matches the header words "record
    // " and "line  ".
    text += right_aligned(place, by_record ? 6 : 4) + "  " +
            padded(excerpt(record.description.value_or("")), description_width) + "  " + outcome(record) + "\n";
  }
  if (!report.warnings.empty()) text += "warnings:\n";
  for (const Warning& warning : report.warnings) {
    // The warning place is padded to 10 and the kind to 16 so the messages start in one column,
    // unless a field is wider.
    text += "  " + padded(place_text(warning), 10) + padded(std::string(kind_name(warning.kind)), 16) + warning.message +
            "\n";
  }
  if (by_record) text += format_change_text(report) + "\n";
  return text + summary_text(report) + "\n";
}

std::string format_change_text(const Report& report) {
  if (!report.binary_version) return "";
  return "it was an old binary table (version " + std::to_string(*report.binary_version) +
         "); the converted table is XML";
}

std::string summary_text(const Report& report) {
  // counted picks the singular for 1 only; "left as they are" stays plural, and failures appear
  // only when nonzero, e.g. "3 entries converted, 0 left as they are, 1 warning."
  std::string text = counted(report.count(Entry_status::converted), "entry", "entries") + " converted, " +
                     std::to_string(report.count(Entry_status::unchanged)) + " left as they are, ";
  if (const std::size_t failed = report.count(Entry_status::failed); failed > 0) {
    text += std::to_string(failed) + " failed, ";
  }
  return text + counted(report.warnings.size(), "warning", "warnings") + ".";
}

std::string failed_entry_text(const Entry_record& record) {
  std::string text = place_text(record);
  // An empty description counts as none.
  if (record.description && !record.description->empty()) {
    text += (text.empty() ? "entry \"" : ", entry \"") + excerpt(*record.description) + "\"";
  }
  // With neither a place nor a description the entry is called "an entry".
  return (text.empty() ? "an entry" : text) + ": " + std::string(record.reason);
}

std::string failed_entries_text(const Report& report, std::size_t most) {
  std::string text;
  std::size_t shown = 0, failed = 0;
  for (const Entry_record& record : report.entries) {
    if (record.status != Entry_status::failed) continue;
    // Failures past most are still counted for the closing line: with most 2 and 5 failures, two
    // are shown, then "… and 3 more".
    if (++failed > most) continue;
    // Line feeds go only between shown entries, none after the last.
    if (shown++ > 0) text += '\n';
    text += failed_entry_text(record);
  }
  if (failed > most) text += "\n… and " + std::to_string(failed - most) + " more";
  return text;
}

}  // namespace tabvox
