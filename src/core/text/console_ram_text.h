#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Addresses in a table for any emulator: every entry is written against the symbol the table's
// finder entry registers for the start of console memory.
namespace tabvox {

inline constexpr const char* console_ram_symbol = "consoleRAM";

// "consoleRAM+1F00" for the raw code 1F00, "consoleRAM-20" for -20: upper-case digits, no leading zeros.
std::string console_ram_address(std::int64_t raw_code);

// The text starts at the symbol consoleRAM (in any letter case), alone or followed by '+' or '-'.
bool is_console_ram_based(std::string_view text);

// A plain entry's Address as a table for any emulator writes it: based on consoleRAM or on another
// symbol, which the table registers itself; not on a module or a number.
bool is_any_table_address(std::string_view text);

// The raw code of such an Address: the sum of the terms after consoleRAM ("consoleRAM+100-4" is
// FC); nothing for an address based on another symbol. Throws like parse_hex for a term that is
// no number.
std::optional<std::int64_t> any_table_raw_code(std::string_view text);

}  // namespace tabvox
