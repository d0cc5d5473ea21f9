#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabvox {

// Reads a hexadecimal number the way cheat tables write them: leading white space, one optional
// sign, an optional "0x"/"0X" prefix, then at least one digit; anything after the digits is
// ignored. Throws std::invalid_argument("stoll") when there is no digit (a bare "0x" has none)
// and std::out_of_range("stoll") when the value leaves the signed 64-bit range. When `end` is
// given it receives the position just after the last digit read.
std::int64_t parse_hex(std::string_view text, std::size_t* end = nullptr);

// Upper-case digits of the unsigned 64-bit value, without prefix or leading zeros ("0" for 0).
std::string format_hex(std::uint64_t value);

bool is_blank(char c);

// The sum of the "+N" and "-N" terms at the start of `rest` ("+20-8" after an address's first
// number), blanks allowed around each operator, wrapping modulo 2^64. Other text after the last
// number is ignored; an operator without a number after it throws like any text that is no number.
std::uint64_t sum_of_terms(std::string_view rest);

}  // namespace tabvox
