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
// the user, exactly as loading a file with those bytes would say it (see table_check.h). An old
// binary table is read as the XML the memory editor makes of it (binary_table.h).
std::string parse_table(tinyxml2::XMLDocument& document, std::string_view bytes);

// The bytes a save writes for `document`, byte for byte.
std::string print_table(const tinyxml2::XMLDocument& document);

}  // namespace tabvox
