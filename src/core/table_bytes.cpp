/*
 * Reads a cheat table's bytes into a tinyxml2 document and prints one back, putting what went
 * wrong in words for the user. parse_table refuses UTF-16 starts, parses, then reports through
 * read_problem, which the file load also calls after its own read. print_table gathers
 * print_indented's chunks into one string.
 */
#include "table_bytes.h"

#include <tinyxml2.h>

#include "table_printer.h"

namespace tabvox {

using tinyxml2::XMLDocument;

// Only the first two bytes are compared; a shorter input matches nothing and yields "".
std::string refusal_of_start(std::string_view first_bytes) {
  // tinyxml2 reads UTF-8 only; UTF-16 text would be reported as empty (big-endian) or malformed.
  const std::string_view start = first_bytes.substr(0, 2);
  const bool byte_order_mark = start == "\xFF\xFE" || start == "\xFE\xFF";
  // A '<' stored in two bytes, little-endian or big-endian, marks UTF-16 even without a byte order
  // mark.
  const bool ascii_in_two_bytes = start == std::string_view("<\0", 2) || start == std::string_view("\0<", 2);
  if (byte_order_mark || ascii_in_two_bytes) return "the file is UTF-16 text; save it as UTF-8 and convert it again";
  return {};
}

std::string read_problem(const XMLDocument& document) {
  switch (document.ErrorID()) {
    case tinyxml2::XML_SUCCESS:
      return {};
    case tinyxml2::XML_ERROR_EMPTY_DOCUMENT:
      return "the file is empty or holds no XML element";
    case tinyxml2::XML_ERROR_FILE_READ_ERROR:
      return "the file could not be read";
    case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED:
      // The reader counts the document itself as a level and stops on reaching its limit.
      return "elements are nested more than " + std::to_string(TINYXML2_MAX_ELEMENT_DEPTH - 2) +
             " levels deep (line " + std::to_string(document.ErrorLineNum()) + ")";
    // Every other code, such as a mismatched tag, is reported under the library's own error name.
    default:
      return std::string("not well-formed XML: ") + document.ErrorName() + " at line " +
             std::to_string(document.ErrorLineNum());
  }
}

std::string parse_table(XMLDocument& document, std::string_view bytes) {
  if (std::string refusal = refusal_of_start(bytes); !refusal.empty()) return refusal;
  document.Parse(bytes.data(), bytes.size());
  return read_problem(document);
}

std::string print_table(const XMLDocument& document) {
  std::string bytes;
  // This sink never refuses, so no chunk is dropped and print_indented's result can be ignored.
  print_indented(document, [&bytes](std::string_view chunk) {
    bytes.append(chunk);
    return true;
  });
  return bytes;
}

}  // namespace tabvox
