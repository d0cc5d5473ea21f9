// Address texts against a profile chosen by the first byte: parse_hex must agree with the C
// library's base-16 reading (except where a bare "0x" is refused on purpose), and get_raw_code
// must either give the documented arithmetic or raise one of its two failures.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fuzz_profiles.h"
#include "tabvox/emulator.h"
#include "text/hex_number.h"

namespace {

enum class Outcome { value, invalid, out_of_range };

struct Reading {
  Outcome outcome;
  std::int64_t value = 0;
};

template <typename Read>
Reading reading_of(Read read) {
  try {
    return {Outcome::value, read()};
  } catch (const std::invalid_argument&) {
    return {Outcome::invalid};
  } catch (const std::out_of_range&) {
    return {Outcome::out_of_range};
  }
}

// "0x" not followed by a digit: the C library reads the 0, the converter refuses the text.
bool has_bare_prefix(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  return i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
         (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 2])));
}

void check_parse_hex(const std::string& text) {
  const Reading ours = reading_of([&] { return tabvox::parse_hex(text); });
  if (has_bare_prefix(text)) {
    if (ours.outcome != Outcome::invalid) std::abort();
    return;
  }
  // A NUL ends the C library's reading early; the converter's texts never hold one.
  if (text.find('\0') != std::string::npos) return;
  const Reading library = reading_of([&] { return static_cast<std::int64_t>(std::stoll(text, nullptr, 16)); });
  if (ours.outcome != library.outcome || ours.value != library.value) std::abort();
  if (ours.outcome == Outcome::value && ours.value >= 0 &&
      tabvox::parse_hex(tabvox::format_hex(static_cast<std::uint64_t>(ours.value))) != ours.value) {
    std::abort();
  }
}

void check_raw_code(const std::string& text, Emulator* source) {
  const Reading raw = reading_of([&] { return Emulator::get_raw_code(text, source); });
  if (text.find('+') != std::string::npos || raw.outcome != Outcome::value) return;
  // A lone number: the raw code is the number less the start of console memory ("-N" terms after
  // it are summed, as the sums' own tests check).
  std::size_t used = 0;
  const auto number = static_cast<std::uint64_t>(tabvox::parse_hex(text, &used));
  if (text.find('-', used) != std::string::npos) return;
  const auto expected = number - source->get_address();
  if (static_cast<std::uint64_t>(raw.value) != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Emulator* source = tabvox::fuzzing::profile_from(data[0]);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  check_parse_hex(text);
  check_raw_code(text, source);
  return 0;
}
