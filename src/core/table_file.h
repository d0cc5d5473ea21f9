#pragma once

#include <string>

namespace tinyxml2 {
class XMLDocument;
}

namespace tabvox {

// Each returns an empty text on success, otherwise what went wrong, in words for the user
// (the path itself is left to the caller).

// Loads a cheat table; a folder, an unreadable or empty file and malformed XML are refused.
std::string load_table(tinyxml2::XMLDocument& document, const std::string& path);

// Writes the document in indented form to a temporary file beside `path` and renames it over
// `path` only when every byte is on disk, so a failed save leaves nothing behind and never
// damages a file already there (the input included).
std::string save_table(tinyxml2::XMLDocument& document, const std::string& path);

}  // namespace tabvox
