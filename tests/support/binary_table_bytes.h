#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Old binary cheat tables written field by field, for the tests of their reader.
namespace tabvox::testing {

struct Binary_step {
  std::uint32_t address = 0;
  std::uint32_t offset = 0;
  std::string address_text;
};

struct Binary_record {
  std::string description = "HP";
  std::uint32_t address = 0x00AB0790;
  std::string address_text = "ePSXe.exe+6B0790";
  std::uint8_t type = 2;
  std::uint8_t unicode = 0;
  std::uint8_t bit = 0;
  std::uint32_t bit_length = 0;
  std::uint8_t group = 0;
  std::uint8_t hexadecimal = 0;
  std::vector<Binary_step> steps;
  std::string script;
};

struct Binary_code {
  std::uint32_t address = 0x006B94F8;
  std::string module = "ePSXe.exe";
  std::uint32_t offset = 0x2B94F8;
  std::string before;
  std::string actual = "\xE7\x03";
  std::string after;
  std::string description = "code";
};

struct Binary_layout {
  std::uint32_t version = 9;
  std::vector<Binary_record> records;
  std::vector<Binary_code> codes;
  std::string tail;  // the sections after the code records, which the reader skips
};

// A field of the bytes: where it starts, how long it is and its name as the reader's messages
// give it ("the offset of pointer step 2 of record 1").
struct Binary_field {
  std::size_t at = 0;
  std::size_t size = 0;
  std::string name;
};

// The table's bytes; `fields` (when given) receives every field in file order.
std::string binary_table_bytes(const Binary_layout& layout, std::vector<Binary_field>* fields = nullptr);

// Overwrites the little-endian u32 at `at`.
void put_u32(std::string& bytes, std::size_t at, std::uint32_t value);

}  // namespace tabvox::testing
