/*
 * Reads an old binary table's little-endian numbers and counted strings in file order, starting
 * just past the magic. Each read first checks the bytes left. A shortfall is recorded once by
 * fail, after which every read returns zero or empty, so only the first fault is reported.
 * Messages name the field through the public place and name the version once set_version has run.
 * Strings come back as views into the given bytes, which must outlive them.
 */
#include "table/binary_reader.h"

#include <cstdint>

namespace tabvox {

Binary_reader::Binary_reader(std::string_view bytes) : bytes(bytes), at(binary_table_magic.size()) {}

std::string Binary_reader::field_name(const char* field, bool length_of) const {
  std::string name = std::string(length_of ? "the length of the " : "the ") + field;
  // E.g. field "offset" at step 2 of record 5 gives "the offset of pointer step 2 of record 5".
  if (place.step > 0) name += " of pointer step " + std::to_string(place.step);
  if (place.kind != nullptr) name += std::string(" of ") + place.kind + " " + std::to_string(place.number);
  return name;
}

std::string Binary_reader::past_end(const std::string& what, std::size_t size, std::size_t start) const {
  return what + " (" + std::to_string(size) + (size == 1 ? " byte" : " bytes") + " at byte " + std::to_string(start) +
         ") runs past the end of the file (" + std::to_string(bytes.size()) + " bytes)";
}

void Binary_reader::fail(const std::string& what) {
  // Only the first fault is kept; later reads describe bytes already misread.
  if (failed()) return;
  problem_ = "an old binary table" + (version ? " (version " + std::to_string(*version) + ")" : std::string()) +
             ", cut short or damaged: " + what;
}

std::uint64_t Binary_reader::number(const char* field, std::size_t size, bool length_of) {
  if (failed()) return 0;
  // Comparing the bytes left, not at + size, cannot overflow while `at` stays within the bytes.
  if (bytes.size() - at < size) {
    fail(past_end(field_name(field, length_of), size, at));
    return 0;
  }
  std::uint64_t value = 0;
  // Byte i goes to bits 8i: bytes 34 12 00 00 give 0x1234.
  for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  at += size;
  return value;
}

std::string_view Binary_reader::string(const char* field, Count count) {
  const std::size_t count_at = at;
  const std::uint64_t length = number(field, count == Count::u8 ? 1 : 4, true);
  if (failed()) return {};
  // An i32 count above INT32_MAX was negative; e.g. 0xFFFFFFFF is reported as -1.
  if (count == Count::i32 && length > INT32_MAX) {
    fail(field_name(field) + " at byte " + std::to_string(count_at) + " has a negative length (" +
         std::to_string(static_cast<std::int64_t>(length) - (std::int64_t{1} << 32)) + ")");
    return {};
  }
  if (bytes.size() - at < length) {
    fail(past_end(field_name(field), static_cast<std::size_t>(length), at));
    return {};
  }
  const std::string_view text = bytes.substr(at, static_cast<std::size_t>(length));
  at += static_cast<std::size_t>(length);
  return text;
}

bool Binary_reader::holds(std::uint64_t count, std::size_t smallest, const char* item) {
  if (failed()) return false;
  // Dividing avoids overflowing count * smallest; 100 bytes left with smallest 12 hold at most 8
  // items.
  if (count > (bytes.size() - at) / smallest) {
    const std::string owner =
        place.kind != nullptr ? std::string(place.kind) + " " + std::to_string(place.number) : std::string("the table");
    fail(owner + " counts " + std::to_string(count) + " " + item + (count == 1 ? "" : "s") + " at byte " +
         std::to_string(at - 4) + ", more than the " + std::to_string(bytes.size() - at) +
         " bytes after the count can hold");
  }
  return !failed();
}

}  // namespace tabvox
