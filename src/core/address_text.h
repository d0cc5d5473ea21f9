#pragma once

#include <string_view>

// How the memory editor reads the parts of an address text, as far as a conversion must know.
namespace tabvox {

// The part before the first '+' (the whole text when there is none), without surrounding blanks
// and without one pair of surrounding double quotes: "\"ePSXe.exe\"+A82120" gives ePSXe.exe.
std::string_view address_base(std::string_view text);

// The same text but for the letter case of ASCII letters, as module names are compared.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// A module name as the memory editor writes it: it ends in ".exe" or ".dll", in any letter case.
bool is_module_name(std::string_view base);

// A hexadecimal number: an optional 0x/0X, then hexadecimal digits only.
bool is_hex_number(std::string_view base);

// The text has a '+' and its base is a symbol the table registers itself ("baseRAMAddr+1CE758"):
// not empty, no module name and no number. Such an address is the same in every emulator.
bool has_symbol_base(std::string_view text);

}  // namespace tabvox
