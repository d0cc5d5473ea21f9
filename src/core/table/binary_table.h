#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// Old binary cheat tables (header "CHEATENGINE", versions 6 to 9), which the memory editor saved
// before its tables were XML and which are still shared. Today's editor opens one by building an
// XML table document of its records and loading that like any XML table; Tabvox reads them the
// same way, so that such a table converts exactly as that XML would, and is saved as XML.
namespace tabvox {

// True when `bytes` start as an old binary table does; the editor looks at nothing else.
bool is_binary_table(std::string_view bytes);

// An old binary table as the XML document the editor builds of it, and what that text cannot say.
struct Binary_table {
  std::uint32_t version = 0;
  std::string xml;
  // For each CheatEntry of `xml` in document order, the number (from 1) of the memory record it
  // was made from; 0 for a group's entry, which the editor makes itself.
  std::vector<std::uint32_t> entry_records;
};

// Reads the old binary table `bytes` into `table`. Returns "" on success, otherwise why the bytes
// cannot be read, in words for the user: a version that cannot be read, or a length or count that
// runs past the end of the file, naming the field and the byte it starts at.
std::string read_binary_table(std::string_view bytes, Binary_table& table);

// Reads the old binary table `bytes` into `document` as its XML, through the checks every table's
// text goes through (table_bytes.h). The document keeps the table's version and its entries'
// record numbers, until it is read again.
std::string parse_binary_table(tinyxml2::XMLDocument& document, std::string_view bytes);

// The version of the old binary table `document` was read from; none for an XML table.
std::optional<std::uint32_t> binary_version(const tinyxml2::XMLDocument& document);

// Where an entry stands in its table, for the report: the line of its start tag; or, in a table
// read from an old binary table, which has no lines, the number of its memory record (none for a
// group's entry).
struct Entry_place {
  std::optional<int> line;
  std::optional<std::uint32_t> record;
};
Entry_place place_of(const tinyxml2::XMLElement& entry);

}  // namespace tabvox
