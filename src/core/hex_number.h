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

}  // namespace tabvox
