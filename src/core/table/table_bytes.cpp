#include "table/table_bytes.h"

#include <tinyxml2.h>

#include <new>

#include "table/binary_table.h"
#include "table/table_check.h"
#include "table/table_printer.h"

namespace tabvox {

using tinyxml2::XMLDocument;

std::string parse_table(XMLDocument& document, std::string_view bytes) {
  if (std::string refusal = size_refusal(bytes.size()); !refusal.empty()) return refusal;
  if (is_binary_table(bytes)) return parse_binary_table(document, bytes);
  Byte_check check;
  check.take(bytes);
  if (std::string refusal = check.finish(); !refusal.empty()) return refusal;
  try {
    document.Parse(bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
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
