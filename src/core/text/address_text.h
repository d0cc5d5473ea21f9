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

// "+10", " -8": an offset from the nearest ancestor entry with an address.
bool is_parent_relative(std::string_view text);

// A name as the memory editor reads symbols: letters, digits and '_', starting with a letter or
// '_', and not all hexadecimal digits ("beef" is a number, "counter5" a name).
bool is_symbol_name(std::string_view name);

// A text without '+' that the memory editor reads as a name, not a number: its leading run of
// letters, digits and '_', after blanks and an opening double quote, is a symbol name
// ("counter5", "\"ePSXe.exe\"", "x-5"; not "beef" or "D12120\"").
bool is_bare_symbol(std::string_view text);

// A plain entry's address based on a symbol: one with a symbol base or a bare symbol.
bool is_symbol_based(std::string_view text);

// The text starts at a symbol: its base before the first '+' (blanks and one pair of double
// quotes removed) is a symbol name, or it has no '+' and is a bare symbol. A pointer path that
// starts there belongs to the table's own scripts.
bool starts_at_symbol(std::string_view text);

}  // namespace tabvox
