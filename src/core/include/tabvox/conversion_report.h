#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a conversion did to every entry of a table, and what a person should know about the
// result; shown by the command line, the window and the browser page.
namespace tabvox {

enum class Entry_status : std::uint8_t { converted, unchanged, failed };

// The texts of an entry that a conversion reads or writes.
struct Entry_texts {
  std::optional<std::string_view> address;    // none when there is no Address or it has no text
  std::span<const std::string_view> offsets;  // the texts of the first Offsets' Offset elements
};

// One entry as a view shows it. Its texts are valid as long as a Report holding it (or a copy of
// that report) lives.
struct Entry_record {
  int line = 0;  // line of the CheatEntry start tag; 0 in a table read from an old binary table
  // In a table read from an old binary table, which has no lines: the number of the memory record
  // the entry was made from, from 1 (none for a group's entry, which has no record).
  std::optional<std::uint32_t> record;
  std::optional<std::string_view> description;  // as the memory editor shows it: without its surrounding quotes
  Entry_status status = Entry_status::unchanged;
  std::string_view reason;  // unchanged: "no-address", "parent-relative" or "symbol"; failed: what was wrong
  Entry_texts before;
  bool pointer = false;  // the entry had an Offsets list when it was read
  std::optional<Entry_texts> after;      // only for a converted entry
  std::optional<std::int64_t> location;  // the raw code of a converted entry, when known
};

// Where the records of a report come from: the converted document itself, or copies (see
// report_entries.h).
class Entry_source {
 public:
  virtual ~Entry_source() = default;
  virtual std::size_t size() const = 0;
  virtual Entry_record record(std::size_t index) const = 0;
  virtual Entry_status status(std::size_t index) const = 0;
};

// The records of a report, in document order, each made when it is asked for; copies of the
// list share what they read. A record is made anew on every access, so keep the one you read.
// Reading records of one report from several threads at once is not safe: the document's texts
// are decoded on their first read.
class Entry_list {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Entry_record;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Entry_record;

    iterator() = default;
    iterator(const Entry_list* list, std::size_t index) : list(list), index(index) {}
    Entry_record operator*() const { return (*list)[index]; }
    iterator& operator++() {
      ++index;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++index;
      return was;
    }
    bool operator==(const iterator& other) const { return index == other.index; }

   private:
    const Entry_list* list = nullptr;
    std::size_t index = 0;
  };

  Entry_list() = default;
  explicit Entry_list(std::shared_ptr<const Entry_source> source) : source(std::move(source)) {}

  std::size_t size() const { return source ? source->size() : 0; }
  bool empty() const { return size() == 0; }
  Entry_record operator[](std::size_t index) const { return source->record(index); }
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size()}; }
  std::size_t count(Entry_status status) const;

 private:
  std::shared_ptr<const Entry_source> source;
};

enum class Warning_kind : std::uint8_t {
  outside_memory,
  source_mismatch,
  pointer_path,
  script,
  user_symbols,
  other_module,
};

struct Warning {
  Warning() = default;
  Warning(Warning_kind kind, std::optional<int> line, std::string message,
          std::optional<std::uint32_t> record = std::nullopt)
      : kind(kind), line(line), message(std::move(message)), record(record) {}

  Warning_kind kind{};
  std::optional<int> line;  // the entry's line; none for what concerns the whole table
  std::string message;
  std::optional<std::uint32_t> record;  // instead of the line, the entry's record in an old binary table
  // What the warning has in common with the same warning about other entries, worded to follow
  // "<n> entries" ("lie outside the console's memory (0 to 1FFFFF)"); empty when the message
  // itself is the same for each entry. Warnings are grouped by kind and cause (warning_groups.h).
  std::string cause;
  // The entry's index in Report::entries, which tells it apart from others on its line (a table
  // written on one line); none for what concerns the whole table.
  std::optional<std::size_t> entry;
};

struct Report {
  Entry_list entries;  // every entry the walker visited, in document order
  std::vector<Warning> warnings;
  // Converted entries whose place in console memory is known, and those of them outside it.
  std::size_t located_entries = 0;
  std::size_t entries_outside_memory = 0;
  // The table was read from an old binary table of this version: the converted one is XML.
  std::optional<std::uint32_t> binary_version;
  // The encoding the table's XML declaration names ("" for none, that is UTF-8): the texts of
  // its entries are in it, byte for byte.
  std::string encoding;

  std::size_t count(Entry_status status) const { return entries.count(status); }
  // Most converted entries lie outside console memory: the table was made for another emulator.
  bool does_not_fit() const { return entries_outside_memory * 2 > located_entries; }
  // A text of the table's entries in UTF-8: decoded from a single-byte encoding the table
  // declares (windows-1252, ISO-8859-1, US-ASCII and their other names), otherwise as it is.
  std::string in_utf8(std::string_view text) const;
  // The same report holding copies of everything it shows instead of the document they are read
  // from: for keeping the reports of many tables.
  Report standalone() const;
};

// Stable names, as the JSON report and the text table write them.
std::string_view status_name(Entry_status status);
std::string_view kind_name(Warning_kind kind);

// Where an entry stands, for messages: "line 12", or "record 12" in a table read from an old
// binary table; "" when it has neither (a group's entry there, or a warning about the whole table).
std::string place_text(const Entry_record& record);
std::string place_text(const Warning& warning);

// Upper-case hexadecimal with a '-' sign when negative: "1F00", "-20".
std::string location_text(std::int64_t location);

}  // namespace tabvox
