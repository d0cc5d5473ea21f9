#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/entry_outcome.h"
#include "table/entry_parts.h"
#include "tabvox/conversion_report.h"
#include "text/text_store.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// How a report keeps its records: what the walk notes of each entry, and the records made from
// that and the converted document when a view asks.
namespace tabvox {

// The element's text; none when there is no element or it has no text.
std::optional<std::string_view> text_view(const tinyxml2::XMLElement* element);

// A run of texts in Entry_notes::offset_texts.
struct Text_run {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// What the walk keeps of one entry: everything else is read from the document when the record
// is made. A rewrite replaces the Address text and may remove Offset elements, so the texts from
// before it are noted as the entry is entered.
struct Entry_trace {
  const tinyxml2::XMLElement* entry = nullptr;
  const char* address_before = nullptr;  // the Address text as it was entered; nullptr when there was none
  std::int64_t location = 0;
  Text_run offsets_before;        // the texts of its first Offsets' Offset elements, as entered
  Text_run offsets_after;         // converted: those the rewrite left
  std::uint32_t failure = 0;      // failed: its reason in Entry_notes::failures
  Entry_status status = Entry_status::unchanged;
  Entry_outcome::Kind kind = Entry_outcome::converted;  // unchanged: why
  bool located = false;                                 // converted: `location` holds its raw code
  bool pointer = false;                                 // it had an Offsets list as entered
};

// All the walk notes of a table.
struct Entry_notes {
  std::vector<Entry_trace> traces;             // in document order
  std::vector<std::string_view> offset_texts;  // the traces' runs of Offset texts
  std::vector<std::string> failures;
  // Copies of the noted texts when the document is the caller's, who may have built it in memory.
  // A document the report keeps was parsed, and the library leaves a parsed text where it was in
  // the document's character buffer when a rewrite replaces it or removes its element: the
  // notes then point there.
  Text_store copies;
};

// Records made from the notes and the converted document, which it keeps alive. The document
// must not change after the walk.
class Document_entries final : public Entry_source {
 public:
  Document_entries(std::shared_ptr<const tinyxml2::XMLDocument> document, Entry_notes notes);

  std::size_t size() const override { return notes.traces.size(); }
  Entry_record record(std::size_t index) const override;
  Entry_status status(std::size_t index) const override { return notes.traces[index].status; }

 private:
  std::span<const std::string_view> texts_of(Text_run run) const;

  std::shared_ptr<const tinyxml2::XMLDocument> document;  // nullptr when the caller keeps it
  Entry_notes notes;
};

// Records copied with their texts: they need nothing else.
class Copied_entries final : public Entry_source {
 public:
  explicit Copied_entries(const Entry_list& entries);

  std::size_t size() const override { return records.size(); }
  Entry_record record(std::size_t index) const override { return records[index]; }
  Entry_status status(std::size_t index) const override { return records[index].status; }

 private:
  Entry_texts copied(const Entry_texts& texts);

  Text_store texts;
  std::vector<std::string_view> offset_texts;  // what the records' offsets point into
  std::vector<Entry_record> records;
};

}  // namespace tabvox
