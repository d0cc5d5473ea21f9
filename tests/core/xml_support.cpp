/*
 * Shared helpers for the converter tests. parse keeps whitespace and throws if the fixture is not
 * XML. compact prints a node or a whole document without formatting, so results can be compared as
 * strings. first_entry and table_with_entry build and reach one-entry tables, and profile hands a
 * catalogue emulator to a unique_ptr.
 */
#include "xml_support.h"

#include <stdexcept>

namespace tabvox::test {

std::unique_ptr<tinyxml2::XMLDocument> parse(const std::string& xml) {
  auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
  if (document->Parse(xml.c_str()) != tinyxml2::XML_SUCCESS) {
    throw std::runtime_error("test fixture is not XML: " + xml);
  }
  return document;
}

std::string compact(const tinyxml2::XMLNode& node) {
  tinyxml2::XMLPrinter printer(nullptr, true);
  // A whole document is printed through Print; any other node goes through Accept.
  if (const auto* document = node.ToDocument()) {
    document->Print(&printer);
  } else {
    node.Accept(&printer);
  }
  return printer.CStr();
}

tinyxml2::XMLElement* first_entry(tinyxml2::XMLDocument& document) {
  return document.FirstChildElement("CheatTable")->FirstChildElement("CheatEntries")->FirstChildElement("CheatEntry");
}

std::string table_with_entry(const std::string& entry_children) {
  return "<CheatTable><CheatEntries><CheatEntry>" + entry_children + "</CheatEntry></CheatEntries></CheatTable>";
}

std::unique_ptr<Emulator> profile(EMU_ID id) { return std::unique_ptr<Emulator>(Emulator::get_instance(id)); }

}  // namespace tabvox::test
