/*
 * Checks how Emulator::get_raw_code turns an address text into a location relative to the start of
 * a profile's console memory. A bare number is read as an address in the process, a module name
 * followed by a number adds the module base, and any further + or - terms are summed.
 * Parameterized cases cover spacing, 0x prefixes, quoted and unquoted module names and negative
 * results. Single tests cover profiles without a module base, 64-bit addresses, and the exceptions
 * raised for text that is not a number.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tabvox/emulator.h"
#include "xml_support.h"

namespace {

using tabvox::test::profile;

// text is passed to get_raw_code as written; raw_code is the location it must yield, counted from
// the start of the source's console memory.
struct Case {
  const char* text;
  std::int64_t raw_code;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << '"' << c.text << '"'; }

// ePSXe 2.0.5 keeps console memory at D12020 and its module at 290000.
class RawCodeFromStaticSource : public testing::TestWithParam<Case> {};

TEST_P(RawCodeFromStaticSource, Reads) {
  const auto source = profile(EPSXE_205);
  EXPECT_EQ(Emulator::get_raw_code(GetParam().text, source.get()), GetParam().raw_code);
}

// Bare numbers subtract the memory base: D12120 - D12020 = 0x100, and 0 gives -0xD12020. A module
// term adds the module base instead: 290000 + A82120 = D12120, which is again 0x100, whichever
// module is named.
INSTANTIATE_TEST_SUITE_P(
    Texts, RawCodeFromStaticSource,
    testing::Values(Case{"00D12020", 0}, Case{"D12020", 0}, Case{"00D12120", 0x100}, Case{"0x00d12120", 0x100},
                    Case{"  00D12120 ", 0x100}, Case{"\"ePSXe.exe\"+A82120", 0x100},
                    Case{"\"other.dll\"+A82120", 0x100}, Case{"+A82120", 0x100}, Case{"x+A82120+20", 0x100},
                    Case{"\"ePSXe.exe\"+0xA82120", 0x100}, Case{"D12000", -0x20}, Case{"0", -0xD12020},
                    Case{"beef", 0xBEEF - 0xD12020}));

// Every term after a module name or a number is summed; a number before the first '+' is an
// address in the process, so no module base enters.
INSTANTIATE_TEST_SUITE_P(
    Sums, RawCodeFromStaticSource,
    testing::Values(Case{"\"ePSXe.exe\"+A82120+20", 0x120}, Case{"\"ePSXe.exe\"+A82140-20", 0x100},
                    Case{"D12000+120", 0x100}, Case{"0+D12120", 0x100}, Case{"0x0+D12120", 0x100},
                    Case{"\"D12000\"+120", 0x100}, Case{"\"kernel32.dll\"+A82120", 0x100},
                    Case{"\"ePSXe ENG.EXE\"+A82120", 0x100}, Case{"ePSXe.exe+A82100 + 10 + 0x10", 0x100},
                    Case{"ePSXe.exe+A82120+20 x", 0x120}, Case{"D12020+0-1", -1}, Case{"D12120-20", 0xE0},
                    Case{"00D12160 - 20 -20", 0x100}));

TEST(RawCode, ANumberBaseNeedsNoModuleBase) {
  const auto source = profile(PSXFIN_113);
  EXPECT_EQ(Emulator::get_raw_code("1F00+100", source.get()), 0x2000);
}

TEST(RawCode, RelativeSourceReadsPlainNumbersAsTheRawCode) {
  const auto source = profile(DUCKSTATION);
  EXPECT_EQ(Emulator::get_raw_code("1F00", source.get()), 0x1F00);
}

// Both texts reach 0x145411350, above 32 bits, so neither the bare address nor the module base
// plus 5411350 may be cut to 32 bits on the way to 0x100.
TEST(RawCode, LargeProfileAddressesUseSixtyFourBits) {
  const auto source = profile(DESMUME_0911_X64);
  EXPECT_EQ(Emulator::get_raw_code("145411350", source.get()), 0x100);
  EXPECT_EQ(Emulator::get_raw_code("\"DeSmuME_0.9.11_x64.exe\"+5411350", source.get()), 0x100);
}

// Without a module base the number after "+" has nothing to be added to.
TEST(RawCode, ModuleRelativeTextAgainstRelativeSourceIsRefused) {
  const auto source = profile(PSXFIN_113);
  try {
    Emulator::get_raw_code("\"psxfin.exe\"+100", source.get());
    FAIL() << "a module-relative text was read without a module base";
  } catch (const std::invalid_argument& e) {
    // The refusal must name the profile by its display name so the user sees which source lacks a
    // module base.
    EXPECT_NE(std::string(e.what()).find("psxfin 1.13"), std::string::npos) << e.what();
  }
}

// Empty text, a trailing '+' or '-', and letters where a number is due all fail with the same
// invalid_argument whose what() is "stoll".
TEST(RawCode, NotANumberFailsWithStoll) {
  const auto source = profile(EPSXE_205);
  for (const char* text : {"", "\"ePSXe.exe\"", "\"ePSXe.exe\"+", "\"ePSXe.exe\"+zz", "hero", "\"ePSXe.exe\"+A82120+",
                           "\"ePSXe.exe\"+A82120+x", "D12000+120-", "D12000+120- "}) {
    try {
      Emulator::get_raw_code(text, source.get());
      ADD_FAILURE() << "read '" << text << "'";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "stoll") << text;
    }
  }
  // 0x8000000000000000 is one past the largest int64, so the parse overflows rather than wrapping.
  EXPECT_THROW(Emulator::get_raw_code("8000000000000000", source.get()), std::out_of_range);
}

}  // namespace
