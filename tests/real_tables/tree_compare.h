#pragma once

#include <string>

namespace tinyxml2 {
class XMLDocument;
}

namespace tabvox::testing {

// Compares two cheat-table documents in everything a conversion must leave alone: elements,
// attributes, non-blank texts, comments, CDATA content and their order. Only the text of each
// Address and the Offsets elements (added or removed by a rewrite) are left out.
// Returns an empty text when the documents agree, otherwise where and how they first differ.
std::string difference_outside_addresses(const tinyxml2::XMLDocument& before, const tinyxml2::XMLDocument& after);

}  // namespace tabvox::testing
