/*
 * Turns what the walk noted of each entry into report records, in two ways. Document_entries makes
 * each record on request from an Entry_trace and the converted document it keeps alive: texts from
 * before the rewrite come from the notes, while the Address after a conversion is read from the
 * element as it stands now. Copied_entries copies records made elsewhere, keeping every text in
 * its own Text_store and every offsets span in one owned list, so the copies outlive the document
 * they were made from.
 */
#include "report/report_entries.h"

#include <tinyxml2.h>

#include "table/binary_table.h"

namespace tabvox {

using tinyxml2::XMLElement;

namespace {

std::optional<std::string_view> description_view(const XMLElement* description) {
  if (description == nullptr) return std::nullopt;
  std::string_view text = text_view(description).value_or("");
  // Strips one pair of surrounding double quotes only: a text of "HP" in quotes yields HP, while a
  // lone quote character (size 1) is kept as it is.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

std::string_view reason_name(Entry_outcome::Kind kind) {
  switch (kind) {
    case Entry_outcome::no_address: return "no-address";
    case Entry_outcome::parent_relative: return "parent-relative";
    case Entry_outcome::symbol: return "symbol";
    // converted names no reason, so it falls through to the empty text, as does any value outside
    // the switch.
    case Entry_outcome::converted: break;
  }
  return "";
}

// An absent text stays absent, so an entry with no Description has none in the copy rather than an
// empty one.
std::optional<std::string_view> copy_of(Text_store& store, std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return store.keep(*text);
}

}  // namespace

std::optional<std::string_view> text_view(const XMLElement* element) {
  const char* text = element != nullptr ? element->GetText() : nullptr;
  if (text == nullptr) return std::nullopt;
  return std::string_view(text);
}

Document_entries::Document_entries(std::shared_ptr<const tinyxml2::XMLDocument> document, Entry_notes notes)
    : document(std::move(document)), notes(std::move(notes)) {}

Entry_record Document_entries::record(std::size_t index) const {
  const Entry_trace& trace = notes.traces[index];
  // Parts are read from the document as it is after the walk, so for a converted entry now.address
  // holds the rewritten Address text.
  const Const_entry_parts now = parts_of(trace.entry);
  Entry_record record;
  const Entry_place place = place_of(*trace.entry);
  record.line = place.line.value_or(0);
  record.record = place.record;
  record.description = description_view(now.description);
  record.status = trace.status;
  record.before.offsets = texts_of(trace.offsets_before);
  record.pointer = trace.pointer;
  switch (trace.status) {
    case Entry_status::converted:
      // A converted entry that had no Address when entered leaves before.address empty instead of
      // showing its current text.
      if (trace.address_before != nullptr) record.before.address = trace.address_before;
      record.after = Entry_texts{text_view(now.address), texts_of(trace.offsets_after)};
      // The location is copied only when the conversion knew the raw code; otherwise the record
      // has none.
      if (trace.located) record.location = trace.location;
      return record;
    case Entry_status::unchanged:
      record.reason = reason_name(trace.kind);
      break;
    case Entry_status::failed:
      // trace.failure indexes the failure texts the walk noted.
      record.reason = notes.failures[trace.failure];
      break;
  }
  // Not rewritten: its Address is as it was.
  record.before.address = text_view(now.address);
  return record;
}

std::span<const std::string_view> Document_entries::texts_of(Text_run run) const {
  // The run is a slice of the notes' shared list, so the span is valid only while these notes
  // live.
  return std::span(notes.offset_texts).subspan(run.first, run.count);
}

Copied_entries::Copied_entries(const Entry_list& entries) {
  // Every offsets span points into one list, so it is sized before it is filled.
  std::size_t offsets = 0;
  for (const Entry_record& record : entries) {
    // Two records with 3 before offsets and 1 before plus 1 after reserve 5, so the push_backs in
    // copied never reallocate and the spans already taken stay valid.
    offsets += record.before.offsets.size() + (record.after ? record.after->offsets.size() : 0);
  }
  offset_texts.reserve(offsets);
  records.reserve(entries.size());
  for (const Entry_record& record : entries) {
    // The copy starts with views still pointing into the source record; each is replaced with a
    // kept copy below.
    Entry_record& copy = records.emplace_back(record);
    copy.description = copy_of(texts, record.description);
    copy.reason = texts.keep(record.reason);
    copy.before = copied(record.before);
    if (record.after) copy.after = copied(*record.after);
  }
}

Entry_texts Copied_entries::copied(const Entry_texts& from) {
  Entry_texts copy{copy_of(texts, from.address), {}};
  // The copy's offsets start where the shared list ends now and cover exactly the texts appended
  // next.
  const std::size_t first = offset_texts.size();
  for (const std::string_view offset : from.offsets) offset_texts.push_back(texts.keep(offset));
  copy.offsets = std::span(offset_texts).subspan(first, from.offsets.size());
  return copy;
}

}  // namespace tabvox
