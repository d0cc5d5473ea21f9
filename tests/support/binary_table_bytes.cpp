/*
 * Serialises a Binary_layout into the little-endian byte form of old binary tables: a text prefix,
 * the version, counted records, counted code records and then the raw tail. Writer appends every
 * field to one shared string. When a fields vector is given, it also records each nonempty field's
 * offset, size and a readable name, so tests can locate one field, corrupt it and match the
 * reader's messages. put_u32 then overwrites a four-byte number in place.
 */
#include "binary_table_bytes.h"

namespace tabvox::testing {

namespace {

// Writer keeps a reference to the caller's string and must not outlive it.
class Writer {
 public:
  Writer(std::string& bytes, std::vector<Binary_field>* fields) : bytes(bytes), fields(fields) {}

  // Appends the low size bytes of value, least significant first. For example, 0x0102 with size 4
  // appends 02 01 00 00. Higher bytes are dropped, so a one-byte count of a 300-byte string stores
  // 44.
  void number(std::uint64_t value, std::size_t size, const std::string& field) {
    // The field is noted before its bytes are appended, so the recorded offset is the field's
    // first byte.
    note(size, field);
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  void u8(std::uint8_t value, const std::string& field) { number(value, 1, field); }
  void u32(std::uint32_t value, const std::string& field) { number(value, 4, field); }
  // A string after its count of `count_size` bytes.
  void string(const std::string& text, std::size_t count_size, const std::string& field, const std::string& owner) {
    number(text.size(), count_size, "the length of the " + field + " of " + owner);
    // The text is noted just after its count; empty text adds no entry because note skips zero
    // sizes.
    note(text.size(), "the " + field + " of " + owner);
    bytes += text;
  }

 private:
  void note(std::size_t size, const std::string& name) {
    // Zero-size fields are skipped, so an empty string appears only as its length field.
    if (fields != nullptr && size > 0) fields->push_back({bytes.size(), size, name});
  }

  std::string& bytes;
  std::vector<Binary_field>* fields;
};

// number is the record's 1-based position, used only in field names.
void write_record(Writer& out, const Binary_record& record, std::size_t number) {
  const std::string owner = "record " + std::to_string(number);
  const auto field = [&owner](const char* name) { return std::string("the ") + name + " of " + owner; };
  out.string(record.description, 4, "description", owner);
  out.u32(record.address, field("address"));
  out.string(record.address_text, 4, "address text", owner);
  out.u8(record.type, field("type"));
  out.u8(record.unicode, field("unicode flag"));
  out.u8(record.bit, field("bit"));
  out.u32(record.bit_length, field("bit length"));
  out.u8(record.group, field("group"));
  out.u8(record.hexadecimal, field("hexadecimal flag"));
  // The pointer flag is derived from steps rather than stored, so a record with steps always
  // writes 1 and then its step count.
  out.u8(record.steps.empty() ? 0 : 1, field("pointer flag"));
  out.u32(static_cast<std::uint32_t>(record.steps.size()), field("pointer step count"));
  // Each step writes its address, then its offset, then its address text with a four-byte count.
  for (std::size_t i = 0; i < record.steps.size(); ++i) {
    const std::string step = "pointer step " + std::to_string(i + 1) + " of " + owner;
    out.u32(record.steps[i].address, "the address of " + step);
    out.u32(record.steps[i].offset, "the offset of " + step);
    out.string(record.steps[i].address_text, 4, "address text", step);
  }
  out.string(record.script, 4, "script", owner);
}

void write_code(Writer& out, const Binary_code& code, std::size_t number) {
  const std::string owner = "code record " + std::to_string(number);
  out.u32(code.address, "the address of " + owner);
  // Code records count their strings in one byte, whereas records use four.
  out.string(code.module, 1, "module name", owner);
  out.u32(code.offset, "the module offset of " + owner);
  out.string(code.before, 1, "bytes before the code", owner);
  out.string(code.actual, 1, "code bytes", owner);
  out.string(code.after, 1, "bytes after the code", owner);
  out.string(code.description, 1, "description", owner);
}

}  // namespace

std::string binary_table_bytes(const Binary_layout& layout, std::vector<Binary_field>* fields) {
  // The bytes begin with the eleven letters of this text, with no count or terminator; recorded
  // offsets include them, so the version sits at offset 11.
  std::string bytes = "CHEATENGINE";
  Writer out(bytes, fields);
  out.u32(layout.version, "the version");
  out.u32(static_cast<std::uint32_t>(layout.records.size()), "the number of records");
  for (std::size_t i = 0; i < layout.records.size(); ++i) write_record(out, layout.records[i], i + 1);
  out.u32(static_cast<std::uint32_t>(layout.codes.size()), "the number of code records");
  for (std::size_t i = 0; i < layout.codes.size(); ++i) write_code(out, layout.codes[i], i + 1);
  // The tail is appended unnoted, so fields never describe it.
  return bytes + layout.tail;
}

// at + 4 must not exceed bytes.size(), because the bytes are written in place by index.
void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace tabvox::testing
