/*
 * Splits and classifies the address texts of cheat-table entries. address_base cuts out the part
 * before the first '+'. The predicates decide whether that part, or a whole text without '+', is a
 * module, a hexadecimal number or a symbol name. The symbol tests build on each other:
 * is_symbol_name rejects whatever is_hex_number accepts, and is_bare_symbol looks only at the
 * leading run of name characters. starts_at_symbol and has_symbol_base pick between these by
 * whether a '+' is present.
 */
#include "text/address_text.h"

#include <algorithm>
#include <cctype>

#include "text/hex_number.h"

namespace tabvox {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  // Only the text's letters are folded to lower case, so the suffix must be given in lower case;
  // "Game.DLL" then matches ".dll".
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char wanted, char c) { return std::tolower(static_cast<unsigned char>(c)) == wanted; });
}

}  // namespace

std::string_view address_base(std::string_view text) {
  // find gives npos when there is no '+', and substr(0, npos) keeps the whole text, so
  // "baseRAMAddr" is its own base.
  std::string_view base = trimmed(text.substr(0, text.find('+')));
  if (base.size() >= 2 && base.front() == '"' && base.back() == '"') base = base.substr(1, base.size() - 2);
  return base;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool is_module_name(std::string_view base) {
  return ends_with_ignoring_case(base, ".exe") || ends_with_ignoring_case(base, ".dll");
}

bool is_hex_number(std::string_view base) {
  // A prefix with nothing after it leaves an empty text and is refused, so "0x" is no number.
  if (base.size() >= 2 && base[0] == '0' && (base[1] == 'x' || base[1] == 'X')) base.remove_prefix(2);
  return !base.empty() && std::all_of(base.begin(), base.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  });
}

bool is_parent_relative(std::string_view text) {
  const std::string_view start = trimmed(text);
  return !start.empty() && (start.front() == '+' || start.front() == '-');
}

bool is_symbol_name(std::string_view name) {
  const auto in_name = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) != 0) return false;
  return std::all_of(name.begin(), name.end(), in_name) && !is_hex_number(name);
}

bool is_bare_symbol(std::string_view text) {
  if (text.find('+') != std::string_view::npos) return false;
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  // Only the opening quote is dropped, and the run stops at the first '.', so "\"ePSXe.exe\"" is
  // judged by ePSXe alone and counts as a bare symbol.
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  const auto run_end = std::find_if(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_';
  });
  return is_symbol_name(text.substr(0, static_cast<std::size_t>(run_end - text.begin())));
}

bool is_symbol_based(std::string_view text) { return has_symbol_base(text) || is_bare_symbol(text); }

bool starts_at_symbol(std::string_view text) {
  if (text.find('+') == std::string_view::npos) return is_bare_symbol(text);
  return is_symbol_name(address_base(text));
}

bool has_symbol_base(std::string_view text) {
  if (text.find('+') == std::string_view::npos) return false;
  const std::string_view base = address_base(text);
  return !base.empty() && !is_module_name(base) && !is_hex_number(base);
}

}  // namespace tabvox
