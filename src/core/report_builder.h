#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion_report.h"
#include "emulator.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace tabvox {

// Builds the report while the walker converts a table: `enter` each entry before its nested
// entries (so the records come in document order), then `converted` or `failed` once its own
// conversion has run. Borrows its profiles.
class Report_builder {
 public:
  Report_builder(const Emulator& source, const Emulator& target, MODE mode);

  // Records the entry as it is before the walk changes it.
  void enter(const tinyxml2::XMLElement* entry);
  void converted(const Entry_outcome& outcome);
  // Only inside the catch block of the entry's failure.
  void failed(const tinyxml2::XMLElement* entry);

  // Adds what concerns the whole table (script, symbols, pointer paths, the source) and hands
  // the report over.
  Report finish(const tinyxml2::XMLDocument& document);

 private:
  Entry_record& take_current();
  Entry_texts texts_of(const tinyxml2::XMLElement* address, const tinyxml2::XMLElement* offsets);
  void warn_about(std::size_t record, Warning_kind kind, std::string message);

  const Emulator& source;
  const Emulator& target;
  MODE mode;
  Report report;
  Text_store& store;
  std::vector<std::string_view> offset_texts;  // reused while an entry's Offsets are read
  struct Open_record {
    std::size_t record;
    const tinyxml2::XMLElement* address;
  };
  std::vector<Open_record> open_records;  // entries entered whose conversion has not run yet
  std::vector<std::pair<std::size_t, Warning>> entry_warnings;  // with the index of their record
  std::size_t pointer_paths = 0;
  std::size_t longest_path = 0;
  bool paths_from_source = true;  // every such path started at the source's executable
};

}  // namespace tabvox
