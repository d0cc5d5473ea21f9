#pragma once

#include <cstdint>
#include <string>

namespace tabvox {

// Reads a hexadecimal number the way cheat tables write them: leading white space, one optional
// sign, an optional "0x"/"0X" prefix, then at least one digit; anything after the digits is
// ignored. Throws std::invalid_argument("stoll") when there is no digit (a bare "0x" has none)
// and std::out_of_range("stoll") when the value leaves the signed 64-bit range.
std::int64_t parse_hex(const std::string& text);

// Upper-case digits of the unsigned 64-bit value, without prefix or leading zeros ("0" for 0).
std::string format_hex(std::uint64_t value);

bool is_blank(char c);

}  // namespace tabvox
