#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a conversion did to every entry of a table, and what a person should know about the
// result. Plain data, shown by the command line, the window and the browser page.
namespace tabvox {

enum class Entry_status : std::uint8_t { converted, unchanged, failed };

// Keeps the texts a report shows in a few large blocks: a table of many entries then costs a
// handful of allocations instead of several per entry. What it hands out stays where it is for
// as long as the store lives.
class Text_store {
 public:
  std::string_view keep(std::string_view text);
  std::span<const std::string_view> keep(std::span<const std::string_view> texts);

 private:
  template <typename T>
  struct Blocks {
    std::vector<std::unique_ptr<T[]>> blocks;
    T* next = nullptr;
    std::size_t left = 0;
    T* take(std::size_t count);
  };
  Blocks<char> characters;
  Blocks<std::string_view> views;
};

// The texts of an entry that a conversion reads or writes. Records point into their report's
// store: they are valid as long as a Report holding them (or a copy of it) lives.
struct Entry_texts {
  std::optional<std::string_view> address;    // none when there is no Address or it has no text
  std::span<const std::string_view> offsets;  // the texts of the first Offsets' Offset elements
};

struct Entry_record {
  int line = 0;                                 // line of the CheatEntry start tag
  std::optional<std::string_view> description;  // as the memory editor shows it: without its surrounding quotes
  Entry_status status = Entry_status::unchanged;
  std::string_view reason;  // unchanged: "no-address", "parent-relative" or "symbol"; failed: what was wrong
  Entry_texts before;
  bool pointer = false;  // the entry had an Offsets list when it was read
  std::optional<Entry_texts> after;      // only for a converted entry
  std::optional<std::int64_t> location;  // the raw code of a converted entry, when known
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
  Warning_kind kind{};
  std::optional<int> line;  // the entry's line; none for what concerns the whole table
  std::string message;
};

struct Report {
  std::shared_ptr<Text_store> texts = std::make_shared<Text_store>();  // shared by copies of the report
  std::vector<Entry_record> entries;  // every entry the walker visited, in document order
  std::vector<Warning> warnings;
  // Converted entries whose place in console memory is known, and those of them outside it.
  std::size_t located_entries = 0;
  std::size_t entries_outside_memory = 0;

  std::size_t count(Entry_status status) const;
  // Most converted entries lie outside console memory: the table was made for another emulator.
  bool does_not_fit() const { return entries_outside_memory * 2 > located_entries; }
};

// Stable names, as the JSON report and the text table write them.
std::string_view status_name(Entry_status status);
std::string_view kind_name(Warning_kind kind);

// Upper-case hexadecimal with a '-' sign when negative: "1F00", "-20".
std::string location_text(std::int64_t location);

}  // namespace tabvox
