/*
 * Builds and reads addresses written against the consoleRAM symbol. after_console_ram is the
 * shared reader: it skips leading blanks, matches the symbol in any letter case and yields the
 * text after it. The predicates test that result, and any_table_raw_code passes it to
 * sum_of_terms.
 */
#include "text/console_ram_text.h"

#include <cctype>

#include "text/address_text.h"
#include "text/hex_number.h"

namespace tabvox {

namespace {

// What follows the symbol when the text starts at consoleRAM; nothing otherwise.
std::optional<std::string_view> after_console_ram(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  const std::string_view symbol = console_ram_symbol;
  if (text.size() < symbol.size() || !equal_ignoring_case(text.substr(0, symbol.size()), symbol)) return std::nullopt;
  std::string_view rest = text.substr(symbol.size());
  // "consoleRAM2" or "consoleRAM_b" is another symbol.
  if (!rest.empty() && (std::isalnum(static_cast<unsigned char>(rest.front())) != 0 || rest.front() == '_')) {
    return std::nullopt;
  }
  return rest;
}

}  // namespace

std::string console_ram_address(std::int64_t raw_code) {
  const auto magnitude = static_cast<std::uint64_t>(raw_code);
  // Negating in unsigned arithmetic gives the magnitude even for the lowest int64 value; -0x20
  // gives 0x20 and so "consoleRAM-20".
  return std::string(console_ram_symbol) + (raw_code < 0 ? "-" + format_hex(std::uint64_t{0} - magnitude)
                                                         : "+" + format_hex(magnitude));
}

bool is_console_ram_based(std::string_view text) { return after_console_ram(text).has_value(); }

bool is_any_table_address(std::string_view text) { return is_console_ram_based(text) || is_symbol_based(text); }

std::optional<std::int64_t> any_table_raw_code(std::string_view text) {
  if (const std::optional<std::string_view> terms = after_console_ram(text)) {
    // The unsigned sum wraps modulo 2^64 and the cast reads it back as signed, so "consoleRAM-4"
    // yields -4.
    return static_cast<std::int64_t>(sum_of_terms(*terms));
  }
  return std::nullopt;
}

}  // namespace tabvox
