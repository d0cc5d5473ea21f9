#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The fields of an old binary table (binary_table.h), read in file order with every length and
// count checked against the bytes left: a table cut short, or with a hostile length or count, is
// refused with what was wrong and at which byte, and nothing is read past its end or allocated
// for what it only claims to hold.
namespace tabvox {

// The first bytes of every old binary table.
inline constexpr std::string_view binary_table_magic = "CHEATENGINE";

// What the field being read belongs to, for messages: the header, a memory record or one of its
// pointer steps, or a code record.
struct Binary_place {
  const char* kind = nullptr;  // "record" or "code record"; nullptr: the header
  std::uint64_t number = 0;    // from 1
  std::uint64_t step = 0;      // a pointer step's number, from 1; 0: none
};

// Reads the file's fields in order, each checked against the bytes left. After the first fault
// every read gives zero or an empty string, and problem() says what the fault was.
class Binary_reader {
 public:
  // Reads `bytes` from just after the magic.
  explicit Binary_reader(std::string_view bytes);

  // Each read names its field as the messages do ("address text").
  std::uint8_t u8(const char* field) { return static_cast<std::uint8_t>(number(field, 1)); }
  std::uint32_t u32(const char* field) { return static_cast<std::uint32_t>(number(field, 4)); }
  // A string after its count: an i32 (str32), a u32 (str32u) or a u8 (str8).
  enum class Count { i32, u32, u8 };
  std::string_view string(const char* field, Count count);
  // False, with the fault noted, when the `count` just read counts more items of at least
  // `smallest` bytes each than the bytes left can hold; `item` names one ("pointer step").
  bool holds(std::uint64_t count, std::size_t smallest, const char* item);

  // The table's version, which the messages name once it is known.
  void set_version(std::uint32_t read) { version = read; }
  bool failed() const { return !problem_.empty(); }
  const std::string& problem() const { return problem_; }

  Binary_place place;  // what the next fields belong to

 private:
  void fail(const std::string& what);
  std::uint64_t number(const char* field, std::size_t size, bool length_of = false);
  std::string field_name(const char* field, bool length_of = false) const;
  std::string past_end(const std::string& what, std::size_t size, std::size_t start) const;

  std::string_view bytes;
  std::size_t at;
  std::optional<std::uint32_t> version;
  std::string problem_;
};

}  // namespace tabvox
