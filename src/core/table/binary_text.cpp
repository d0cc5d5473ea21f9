#include "table/binary_text.h"

#include <bit>
#include <cstdint>

namespace tabvox {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes a well-formed letter starting with `lead` takes, and the range its second byte must
// fall in: no overlong forms, no surrogates, nothing above U+10FFFF. Size 0 for a byte no letter
// starts with.
struct Letter_form {
  std::size_t size = 0;
  unsigned char low = 0x80, high = 0xBF;
};

Letter_form form_of(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  return {};
}

// How many bytes from `at` a well-formed letter takes, or, when the letter is ill-formed, how
// many bytes of it form the longest start of one (at least one): those make one U+FFFD.
std::size_t letter_size(std::string_view bytes, std::size_t at, bool& well_formed) {
  const Letter_form form = form_of(static_cast<unsigned char>(bytes[at]));
  std::size_t size = 1;
  for (; size < form.size && at + size < bytes.size(); ++size) {
    const auto byte = static_cast<unsigned char>(bytes[at + size]);
    const unsigned char low = size == 1 ? form.low : 0x80, high = size == 1 ? form.high : 0xBF;
    if (byte < low || byte > high) break;
  }
  well_formed = form.size > 0 && size == form.size;
  return size;
}

// Whether the claim of `size` bytes from `at` encodes a letter the runtime accepts.
bool accepted_claim(std::string_view bytes, std::size_t at, std::size_t size) {
  if (size < 2 || size > 4) return false;
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::uint32_t value = lead & (0x7Fu >> size);
  for (std::size_t i = 1; i < size; ++i) value = (value << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3Fu);
  constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  return value >= smallest[size] && !surrogate && value != 0xFFFE && value != 0xFFFF && value <= 0x10FFFF;
}

}  // namespace

std::string utf8_or_replacement(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      text += bytes[at++];
      continue;
    }
    bool well_formed = false;
    const std::size_t size = letter_size(bytes, at, well_formed);
    if (well_formed) {
      text.append(bytes.substr(at, size));
    } else {
      text.append(replacement_character);
    }
    at += size;
  }
  return text;
}

std::string utf8_or_question_mark(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
      text += bytes[at++];
      continue;
    }
    const auto claimed = static_cast<std::size_t>(std::countl_one(lead));
    std::size_t size = 1;
    while (size < claimed && at + size < bytes.size() && continues(static_cast<unsigned char>(bytes[at + size]))) {
      ++size;
    }
    if (size == claimed && accepted_claim(bytes, at, size)) {
      text.append(bytes.substr(at, size));
    } else {
      text += '?';
    }
    at += size;
  }
  return text;
}

}  // namespace tabvox
