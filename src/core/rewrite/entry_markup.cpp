/*
 * Finds markup inside an entry's Address and Offset texts, which can only be edited by hand, and
 * words the first one found as the reason.
 */
#include "rewrite/entry_markup.h"

#include <tinyxml2.h>

#include <string>

#include "text/excerpt.h"

namespace tabvox {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

// What the element holds besides one text, in words; "" when nothing.
std::string markup_in(const XMLElement& element) {
  bool text_seen = false;
  for (const XMLNode* child = element.FirstChild(); child != nullptr; child = child->NextSibling()) {
    // Children are checked one by one, so the first odd node decides the words; a node that is
    // neither a comment, an element nor text is called XML markup.
    if (child->ToComment() != nullptr) return "an XML comment";
    if (const XMLElement* inner = child->ToElement()) return "an element <" + excerpt(inner->Name()) + ">";
    if (child->ToText() == nullptr) return "XML markup";
    // A second text child is worded as CDATA beside the text.
    if (text_seen) return "a CDATA section beside its text";
    text_seen = true;
  }
  return {};
}

std::string markup_reason(const XMLElement* element) {
  if (element == nullptr) return {};
  const std::string markup = markup_in(*element);
  return markup.empty() ? markup : std::string(element->Name()) + " holds " + markup + "; edit it by hand";
}

}  // namespace

std::string markup_in_texts(const Entry_parts& entry) {
  // The Address is checked before the Offsets, then each Offset in order, and the first reason
  // found wins.
  if (std::string reason = markup_reason(entry.address); !reason.empty()) return reason;
  if (entry.offsets == nullptr) return {};
  for (const XMLElement* offset = entry.offsets->FirstChildElement("Offset"); offset != nullptr;
       offset = offset->NextSiblingElement("Offset")) {
    if (std::string reason = markup_reason(offset); !reason.empty()) return reason;
  }
  return {};
}

}  // namespace tabvox
