#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <tinyxml2.h>

// The checks every read of a cheat table makes, from a file or from memory, so that both refuse
// the same inputs in the same words. Each returns "" when nothing is wrong, otherwise what is,
// in words for the user, with the line and column where there is one.
namespace tabvox {

// No real table comes near this (the largest seen is a few megabytes); anything larger is
// refused from its size before a byte is read.
inline constexpr std::uint64_t largest_table_size = std::uint64_t{1} << 30;

// "too large to load: 100 GiB, over the 1 GiB limit" when `size` is above the limit.
std::string size_refusal(std::uint64_t size);

// A size as people read it, in units of 1024 named as such: "512 bytes", "3.4 MiB", "100 GiB".
std::string size_text(std::uint64_t size);

// Checks a table's bytes as they are read, in pieces of any size, without keeping them: text
// that is not UTF-16 or UTF-32, holds no NUL byte, and is UTF-8 unless its XML declaration
// names another encoding. The first piece must hold the document's start (its declaration).
class Byte_check {
 public:
  // False once a fault was found; the rest need not be given.
  bool take(std::string_view piece);
  // After the last piece: what was wrong with the bytes, or "".
  std::string finish();

 private:
  void take_text(std::string_view piece);
  std::size_t pass_ascii(std::string_view text);
  void take_byte(unsigned char byte);
  void fail_letter();

  bool started_ = false;
  bool utf8_ = true;
  std::string problem_;
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 0;  // characters of the current line before the next one
  // The letter being read: continuation bytes still due, the range the next one must be in,
  // and where the letter started.
  int due_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
  std::uint64_t letter_line_ = 1, letter_column_ = 1;
  unsigned char letter_start_ = 0;
};

// What is wrong with the document the library just read: what the library itself found (in
// words, not its codes), then what makes it no cheat table to convert and write back: no
// element, a root other than CheatTable, more than one root, text beside the root, or a DOCTYPE
// with an internal subset (which the library cannot write back as it was).
std::string document_problem(const tinyxml2::XMLDocument& document);

// The encoding the document's XML declaration names; "" when it names none.
std::string declared_encoding(const tinyxml2::XMLDocument& document);

// "line 3: not well-formed XML: " and what the library's `error` means, in words.
std::string not_well_formed_problem(std::uint64_t line, tinyxml2::XMLError error);

// Why a table could not be read when memory ran out on the way.
std::string out_of_memory_problem(std::uint64_t size);

}  // namespace tabvox
