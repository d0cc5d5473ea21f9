/*
 * Parses, prints and sums the hexadecimal numbers found in address texts. parse_hex reports where
 * its digits end. sum_of_terms uses that position to walk a chain of signed terms, and format_hex
 * writes values back in upper case without leading zeros.
 */
#include "text/hex_number.h"

#include <limits>
#include <stdexcept>

namespace tabvox {

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::int64_t parse_hex(std::string_view text, std::size_t* end) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;

  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;

  // Throws when no digit follows: "", "-" and "0x" all throw here, and so does "0xg".
  if (i >= text.size() || digit_value(text[i]) < 0) throw std::invalid_argument("stoll");

  // The magnitude may reach 2^63 only when negated.
  const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  for (int d; i < text.size() && (d = digit_value(text[i])) >= 0; ++i) {
    // Checks before multiplying, so the value never overflows. A magnitude above (limit - d) / 16
    // would exceed limit after the next step, so "8000000000000000" throws while
    // "-8000000000000000" fits.
    if (magnitude > (limit - static_cast<std::uint64_t>(d)) / 16) throw std::out_of_range("stoll");
    magnitude = magnitude * 16 + static_cast<std::uint64_t>(d);
  }
  if (end != nullptr) *end = i;
  // Negation in unsigned arithmetic keeps -2^63 representable.
  return static_cast<std::int64_t>(negative ? std::uint64_t{0} - magnitude : magnitude);
}

std::string format_hex(std::uint64_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string reversed;
  do {
    reversed.push_back(digits[value % 16]);
    value /= 16;
  } while (value != 0);
  // Digits are produced least significant first, so the reverse is returned: 0x1F0 is built as
  // "0F1" and returned as "1F0".
  return {reversed.rbegin(), reversed.rend()};
}

std::uint64_t sum_of_terms(std::string_view rest) {
  std::uint64_t sum = 0;
  for (;;) {
    std::size_t at = 0;
    while (at < rest.size() && is_blank(rest[at])) ++at;
    // Any other character ends the sum without error, so "+10 foo" gives 0x10.
    if (at == rest.size() || (rest[at] != '+' && rest[at] != '-')) return sum;
    std::size_t used = 0;
    const auto term = static_cast<std::uint64_t>(parse_hex(rest.substr(at + 1), &used));
    sum = rest[at] == '-' ? sum - term : sum + term;
    rest.remove_prefix(at + 1 + used);
  }
}

}  // namespace tabvox
