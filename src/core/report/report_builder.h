#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "report/report_entries.h"
#include "tabvox/conversion_report.h"
#include "tabvox/emulator.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace tabvox {

// Builds the report while the walker converts a table: `enter` each entry before its nested
// entries (so the records come in document order), then `converted` or `failed` once its own
// conversion has run. Borrows its profiles.
//
// The walk notes only what the document cannot tell afterwards; the records are made from the
// document when a view asks. A report built with the document kept holds it (and the views read
// it); one built for a document the caller keeps gets copies of every record instead.
class Report_builder {
 public:
  // The document being converted, as the library parsed it, kept by the report.
  Report_builder(const Emulator& source, const Emulator& target, MODE mode,
                 std::shared_ptr<const tinyxml2::XMLDocument> document);
  // For a document the caller keeps and may change or drop once the report is finished.
  Report_builder(const Emulator& source, const Emulator& target, MODE mode);

  // Notes the entry as it is before the walk changes it.
  void enter(const Entry_parts& entry);
  void converted(const Entry_outcome& outcome);
  void failed(std::string reason);

  // Why the entry failed, in words: inside the catch block of its failure, or for its refusal.
  std::string reason_of_current_failure(const Entry_parts& entry) const;
  std::string reason_of(const Entry_parts& entry, Entry_outcome::Refusal refusal) const;

  // Adds what concerns the whole table (script, symbols, pointer paths, the source) and hands
  // the report over.
  Report finish(const tinyxml2::XMLDocument& document);

 private:
  std::size_t take_current();  // the trace of the entry whose conversion has just run
  // The text as the notes keep it: the kept document's own, or a copy (see Entry_notes).
  const char* noted(const char* text);
  Text_run noted_offsets(const tinyxml2::XMLElement* offsets);
  void warn_about(std::size_t trace, Warning_kind kind, std::string message, std::string cause = {});

  const Emulator& source;
  const Emulator& target;
  MODE mode;
  std::shared_ptr<const tinyxml2::XMLDocument> kept_document;  // nullptr when the caller keeps it
  Entry_notes notes;
  std::vector<std::size_t> open_traces;  // entries entered whose conversion has not run yet
  std::vector<std::pair<std::size_t, Warning>> entry_warnings;  // with the index of their trace
  std::size_t located = 0;         // converted entries whose raw code is known
  std::size_t outside_memory = 0;  // and of those, how many lie outside the source's console memory
  std::size_t pointer_paths = 0;
  std::size_t longest_path = 0;
  bool paths_from_source = true;  // every such path started at the source's executable
};

}  // namespace tabvox
