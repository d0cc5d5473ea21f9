#pragma once

#include <string>
#include <string_view>

// The strings of an old binary table are 8-bit text in whatever code page the table's author
// used, and the file does not say which. The memory editor of today reads them all as UTF-8,
// and so does Tabvox, so that a table reads the same in both.
namespace tabvox {

// `bytes` as UTF-8, each maximal ill-formed sequence replaced by U+FFFD: what the editor shows
// for every string but a record's own address text.
std::string utf8_or_replacement(std::string_view bytes);

// `bytes` as UTF-8, each ill-formed sequence replaced by '?': what the editor's runtime decoder
// makes of a record's own address text. A lead byte claims as many bytes as it has leading
// 1-bits, up to the first byte that does not continue it; a lone continuation byte, a claim cut
// short, an overlong form, a surrogate, U+FFFE, U+FFFF and anything above U+10FFFF give one '?'.
std::string utf8_or_question_mark(std::string_view bytes);

}  // namespace tabvox
