/*
 * Checks the two hex helpers: parse_hex, which reads a signed 64-bit number from the leading part
 * of a text, and format_hex, which writes a value back. The parameterised cases fix the accepted
 * forms: leading whitespace, one sign, an optional 0x or 0X prefix, either letter case and any
 * number of leading zeros. Reading stops at the first character that is not a hex digit, so "10
 * 20" and "10+20" both give 0x10. Refused texts throw std::invalid_argument when no digit is found
 * and std::out_of_range when the magnitude does not fit; both carry the message "stoll".
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>

#include "text/hex_number.h"

namespace {

using tabvox::format_hex;
using tabvox::parse_hex;

struct Readable {
  const char* text;
  std::int64_t value;
};

// Makes gtest name each case by its text in quotes, so a failing case shows which input it was.
std::ostream& operator<<(std::ostream& out, const Readable& c) { return out << '"' << c.text << '"'; }

class HexNumberReads : public testing::TestWithParam<Readable> {};

TEST_P(HexNumberReads, Value) { EXPECT_EQ(parse_hex(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(
    Forms, HexNumberReads,
    testing::Values(Readable{"00D12020", 0xD12020}, Readable{"d12020", 0xD12020}, Readable{"0xd12020", 0xD12020},
                    Readable{"0XD12020", 0xD12020}, Readable{" \t\n\v\f\r10", 0x10}, Readable{"+10", 0x10},
                    Readable{"-10", -0x10}, Readable{"-0x10", -0x10}, Readable{"10 20", 0x10},
                    Readable{"10\"", 0x10}, Readable{"10+20", 0x10}, Readable{"beef", 0xBEEF},
                    Readable{"0", 0},
                    Readable{"7FFFFFFFFFFFFFFF", INT64_MAX}, Readable{"-8000000000000000", INT64_MIN},
                    Readable{"0000000000000000000001", 1}));

// Every text must fail with the given exception type and the message "stoll".
template <class Failure>
void expect_refused(std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    try {
      parse_hex(text);
      // Reaching this line means parse_hex returned instead of throwing; an exception of a type
      // other than Failure is not caught here and fails the test through gtest.
      ADD_FAILURE() << "read a number from '" << text << "'";
    } catch (const Failure& e) {
      EXPECT_STREQ(e.what(), "stoll");
    }
  }
}

TEST(HexNumber, TextsWithoutADigitAreNotNumbers) {
  expect_refused<std::invalid_argument>(
      {"", " ", "+", "-", "0x", "0X", "0xg", "0x 1", "x1", "g", "\"ePSXe.exe\"", "+-1", "--1"});
}

TEST(HexNumber, MagnitudesBeyondSigned64BitsAreOutOfRange) {
  // 8000000000000000 is INT64_MAX + 1, so it fails without a sign while "-8000000000000000" is
  // read as INT64_MIN above; the range is one wider on the negative side.
  expect_refused<std::out_of_range>({"8000000000000000", "FFFFFFFFFFFFFFFF", "-8000000000000001", "10000000000000000"});
}

TEST(HexNumber, FormatsUpperCaseWithoutPaddingOrPrefix) {
  EXPECT_EQ(format_hex(0), "0");
  EXPECT_EQ(format_hex(0x1AB), "1AB");
  EXPECT_EQ(format_hex(0x145411250), "145411250");
  // -1 cast to uint64 is all ones, so the full 16 digits show that no sign is written.
  EXPECT_EQ(format_hex(static_cast<std::uint64_t>(-1)), "FFFFFFFFFFFFFFFF");
}

}  // namespace
