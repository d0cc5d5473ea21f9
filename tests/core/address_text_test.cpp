#include "address_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Base_case {
  std::string name;
  std::string text;
  std::string base;
  bool symbol;
};

void PrintTo(const Base_case& c, std::ostream* out) { *out << c.name; }

class AddressBase : public testing::TestWithParam<Base_case> {};

TEST_P(AddressBase, SplitsAndClassifies) {
  const Base_case& c = GetParam();
  EXPECT_EQ(tabvox::address_base(c.text), c.base);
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
