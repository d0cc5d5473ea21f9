/*
 * Checks the address-text helpers against tables of cases: address_base and has_symbol_base split
 * an Address before its '+' and tell a symbol from a module or a number, while is_bare_symbol and
 * starts_at_symbol tell a name from a number in a plain Address and at the start of a pointer
 * path. Each case struct carries a name that both its PrintTo and the instantiation's name
 * generator use, so a failing case is reported by name.
 */
#include "text/address_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One case for address_base and has_symbol_base: the text, the base expected back, and whether
// that base counts as a symbol.
struct Base_case {
  std::string name;
  std::string text;
  std::string base;
  bool symbol;
};

// Found by argument lookup, this makes gtest show a failing case by its name rather than by its
// bytes.
void PrintTo(const Base_case& c, std::ostream* out) { *out << c.name; }

class AddressBase : public testing::TestWithParam<Base_case> {};

TEST_P(AddressBase, SplitsAndClassifies) {
  const Base_case& c = GetParam();
  // The base loses its quotes and surrounding blanks and ends at the first '+': "x+10+20" gives x,
  // and a text with no '+' is its own base.
  EXPECT_EQ(tabvox::address_base(c.text), c.base);
  // A quoted or bare name is a symbol; a name with an extension such as .exe or .dll, hex digits
  // with or without 0x, an empty base, and any text without a '+' are not.
  EXPECT_EQ(tabvox::has_symbol_base(c.text), c.symbol);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressBase,
    testing::Values(Base_case{"QuotedModule", R"("ePSXe.exe"+A82120)", "ePSXe.exe", false},
                    Base_case{"UpperCaseModule", R"( "ePSXe ENG.EXE" +A82120)", "ePSXe ENG.EXE", false},
                    Base_case{"Library", R"("kernel32.dll"+10)", "kernel32.dll", false},
                    Base_case{"Symbol", "baseRAMAddr+1CE758", "baseRAMAddr", true},
                    Base_case{"QuotedSymbol", R"("baseRAMAddr"+10)", "baseRAMAddr", true},
                    Base_case{"ModuleWithoutExtension", "ePSXe+A82120", "ePSXe", true},
                    Base_case{"SymbolWithSums", "x+10+20", "x", true},
                    Base_case{"HexBase", "D12000+120", "D12000", false},
                    Base_case{"PrefixedHexBase", "0xD12000+120", "0xD12000", false},
                    Base_case{"EmptyBase", "+10", "", false},
                    Base_case{"NoPlus", "baseRAMAddr", "baseRAMAddr", false},
                    Base_case{"BareHexNoPlus", "beef", "beef", false}),
    [](const testing::TestParamInfo<Base_case>& info) { return info.param.name; });

}  // namespace

namespace {

// One case for is_bare_symbol and starts_at_symbol on the same text.
struct Symbol_case {
  std::string name;
  std::string text;
  bool bare_symbol;       // a plain Address without '+' that names a symbol
  bool starts_at_symbol;  // a pointer path from a symbol
};

void PrintTo(const Symbol_case& c, std::ostream* out) { *out << c.name; }

class SymbolReading : public testing::TestWithParam<Symbol_case> {};

TEST_P(SymbolReading, TellsNamesFromNumbers) {
  const Symbol_case& c = GetParam();
  // D12120ghost is a name although it begins with hex digits, because the whole is no hexadecimal
  // number; beef and 0x10 are numbers; leading blanks are skipped and a minus term as in x-5 still
  // leaves a bare symbol.
  EXPECT_EQ(tabvox::is_bare_symbol(c.text), c.bare_symbol);
  // Every bare symbol also starts a path at a symbol; with a '+', only a symbol base does, not a
  // module, a number, a bracketed dereference or an empty base.
  EXPECT_EQ(tabvox::starts_at_symbol(c.text), c.starts_at_symbol);
}

// The memory editor reads a text as a name when it starts with a letter or '_' and is no number.
INSTANTIATE_TEST_SUITE_P(
    Texts, SymbolReading,
    testing::Values(Symbol_case{"NameWithDigits", "counter5", true, true},
                    Symbol_case{"CamelCase", "baseRAMAddr", true, true},
                    Symbol_case{"Underscores", "WFF_XPFactor", true, true},
                    Symbol_case{"Capitalised", "Hero", true, true},
                    Symbol_case{"QuotedModuleAlone", R"("ePSXe.exe")", true, true},
                    Symbol_case{"DigitsThenLetters", "D12120ghost", true, true},
                    Symbol_case{"NameThenMinus", "x-5", true, true},
                    Symbol_case{"BlanksBefore", "  _x", true, true},
                    Symbol_case{"HexLetters", "beef", false, false},
                    Symbol_case{"NumberThenQuote", R"(D12120")", false, false},
                    Symbol_case{"PrefixedNumber", "0x10", false, false},
                    Symbol_case{"StartsWithNeither", "?12", false, false},
                    Symbol_case{"SymbolBase", "shero+10", false, true},
                    Symbol_case{"QuotedSymbolBase", R"( "Hero" +0C)", false, true},
                    Symbol_case{"ModuleBase", R"("ePSXe.exe"+A82120)", false, false},
                    Symbol_case{"NumberBase", "D12000+120", false, false},
                    Symbol_case{"DereferenceBase", "[hero]+10", false, false},
                    Symbol_case{"ParentRelative", "+10", false, false}),
    [](const testing::TestParamInfo<Symbol_case>& info) { return info.param.name; });

}  // namespace
