#pragma once

#include <tinyxml2.h>

#include <memory>
#include <string>

#include "tabvox/emulator.h"

namespace tabvox::test {

// A document parsed the way the converter loads files.
std::unique_ptr<tinyxml2::XMLDocument> parse(const std::string& xml);

// Compact text of an element or document, for comparing whole results.
std::string compact(const tinyxml2::XMLNode& node);

// The first CheatEntry of a <CheatTable><CheatEntries> document.
tinyxml2::XMLElement* first_entry(tinyxml2::XMLDocument& document);

// A one-entry table around `entry_children`.
std::string table_with_entry(const std::string& entry_children);

// Profiles from the catalogue, freed with the test.
std::unique_ptr<Emulator> profile(EMU_ID id);

}  // namespace tabvox::test
