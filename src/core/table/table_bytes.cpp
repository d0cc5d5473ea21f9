/*
 * Reads table bytes into a document through a fixed order of checks: the size limit, then
 * binary-table detection, then a byte check for wide text, NUL bytes and ill-formed UTF-8, then
 * the XML parse, then the document's own problems. The first refusal met is returned. Printing
 * gathers print_indented's chunks into one string.
 */
#include "table/table_bytes.h"

#include <tinyxml2.h>

#include <new>

#include "table/binary_table.h"
#include "table/processing_instructions.h"
#include "table/table_check.h"
#include "table/table_printer.h"

namespace tabvox {

using tinyxml2::XMLDocument;

namespace {

// The library refuses processing instructions after the start as misplaced declarations; only
// then are they marked, in a copy, and the marked bytes read instead (see Instruction_marker).
std::string parse_keeping_instructions(XMLDocument& document, std::string_view bytes) {
  document.Parse(bytes.data(), bytes.size());
  // Only a misplaced-declaration error leads to the marked reparse. Any other result, success
  // included, is left for document_problem to report, as is the result of the second Parse.
  if (document.ErrorID() != tinyxml2::XML_ERROR_PARSING_DECLARATION) return {};
  std::string marked(bytes);
  Instruction_marker marker;
  marker.take(marked);
  if (!marker.problem().empty()) return marker.problem();
  document.Parse(marked.data(), marked.size());
  return {};
}

}  // namespace

std::string parse_table(XMLDocument& document, std::string_view bytes) {
  if (std::string refusal = size_refusal(bytes.size()); !refusal.empty()) return refusal;
  if (is_binary_table(bytes)) return parse_binary_table(document, bytes);
  Byte_check check;
  check.take(bytes);
  if (std::string refusal = check.finish(); !refusal.empty()) return refusal;
  try {
    if (std::string refusal = parse_keeping_instructions(document, bytes); !refusal.empty()) return refusal;
  } catch (const std::bad_alloc&) {
    // Clearing drops whatever the parse had built before the allocation failed.
    document.Clear();
    return out_of_memory_problem(bytes.size());
  }
  return document_problem(document);
}

std::string print_table(const XMLDocument& document) {
  std::string bytes;
  print_indented(document, [&bytes](std::string_view chunk) {
    bytes.append(chunk);
    return true;
  });
  return bytes;
}

}  // namespace tabvox
