#pragma once

#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
}

// Cheat tables held in memory: the same reading and writing as the table files, for callers that
// have the bytes themselves (the browser page).
namespace tabvox {

// Reads a cheat table from `bytes`. Returns "" on success, otherwise what was wrong in words for
// the user, exactly as loading a file with those bytes would say it (UTF-16 text, nesting beyond
// the reader's depth limit, an empty document, XML that is not well-formed).
std::string parse_table(tinyxml2::XMLDocument& document, std::string_view bytes);

// The bytes a save writes for `document`, byte for byte.
std::string print_table(const tinyxml2::XMLDocument& document);

// The two checks parse_table makes, shared with the file load, which reads through the library's
// own file reading instead of holding the bytes twice.
// Why a table starting with `first_bytes` is refused before it is read, or "" when it is not.
std::string refusal_of_start(std::string_view first_bytes);
// What the library's last read of `document` found wrong, or "" when nothing.
std::string read_problem(const tinyxml2::XMLDocument& document);

}  // namespace tabvox
