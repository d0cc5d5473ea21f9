/*
 * Walks two XML documents side by side and reports the first place where they differ. The public
 * entry starts a child walk at each document root. For each parent, blank texts and Offsets
 * elements are dropped, and the remaining children are paired by position. Each pair is checked
 * for kind and value, then attributes in order, then their own children, except that an Address
 * element's children are skipped. The first non-empty text stops the walk, and an empty result
 * means the documents agree.
 */
#include "tree_compare.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace tabvox::testing {

namespace {

using tinyxml2::XMLNode;

// Empty text counts as blank too, because all_of is true on an empty range. CDATA is never blank,
// so whitespace inside CDATA still has to match.
bool is_blank_text(const XMLNode& node) {
  const tinyxml2::XMLText* text = node.ToText();
  if (text == nullptr || text->CData()) return false;
  const std::string value = text->Value();
  return std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool is_offsets(const XMLNode& node) {
  const tinyxml2::XMLElement* element = node.ToElement();
  return element != nullptr && std::string(element->Name()) == "Offsets";
}

// Blank texts only lay out the file and the printer writes its own; Offsets may be added or removed.
std::vector<const XMLNode*> compared_children(const XMLNode& parent) {
  std::vector<const XMLNode*> children;
  for (const XMLNode* child = parent.FirstChild(); child != nullptr; child = child->NextSibling()) {
    if (!is_blank_text(*child) && !is_offsets(*child)) children.push_back(child);
  }
  return children;
}

std::string kind_of(const XMLNode& node) {
  if (node.ToElement()) return "element";
  if (const tinyxml2::XMLText* text = node.ToText()) return text->CData() ? "CDATA" : "text";
  if (node.ToComment()) return "comment";
  if (node.ToDeclaration()) return "declaration";
  return "unknown";
}

std::string where(const std::string& path, const XMLNode& before, const XMLNode& after) {
  return path + " (line " + std::to_string(before.GetLineNum()) + " before, " + std::to_string(after.GetLineNum()) +
         " after): ";
}

// Attributes are compared pairwise in their order, so the same attributes in another order count
// as a difference. Only the first mismatch is reported.
std::string attribute_difference(const tinyxml2::XMLElement& before, const tinyxml2::XMLElement& after) {
  const tinyxml2::XMLAttribute* a = before.FirstAttribute();
  const tinyxml2::XMLAttribute* b = after.FirstAttribute();
  for (; a != nullptr && b != nullptr; a = a->Next(), b = b->Next()) {
    if (std::string(a->Name()) != b->Name() || std::string(a->Value()) != b->Value()) {
      return std::string("attribute ") + a->Name() + "=\"" + a->Value() + "\" became " + b->Name() + "=\"" +
             b->Value() + "\"";
    }
  }
  if (a != nullptr) return std::string("attribute ") + a->Name() + " was lost";
  if (b != nullptr) return std::string("attribute ") + b->Name() + " was added";
  return {};
}

std::string node_difference(const std::string& path, const XMLNode& before, const XMLNode& after);

// Paired children are compared before the counts, so an inserted child is reported where it shifts
// the others rather than as "3 children became 4".
std::string children_difference(const std::string& path, const XMLNode& before, const XMLNode& after) {
  const std::vector<const XMLNode*> a = compared_children(before);
  const std::vector<const XMLNode*> b = compared_children(after);
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    // The index counts compared children only, so blank texts and Offsets do not shift it, as in
    // "/CheatEntry[2]".
    const std::string step = a[i]->ToElement() ? a[i]->Value() : kind_of(*a[i]);
    if (std::string difference = node_difference(path + "/" + step + "[" + std::to_string(i) + "]", *a[i], *b[i]);
        !difference.empty()) {
      return difference;
    }
  }
  if (a.size() != b.size()) {
    return where(path, before, after) + std::to_string(a.size()) + " children became " + std::to_string(b.size());
  }
  return {};
}

std::string node_difference(const std::string& path, const XMLNode& before, const XMLNode& after) {
  // For elements Value is the name, and for texts it is the content. Matching kinds here
  // guarantees that after.ToElement() is non-null below.
  if (kind_of(before) != kind_of(after) || std::string(before.Value()) != after.Value()) {
    return where(path, before, after) + kind_of(before) + " \"" + before.Value() + "\" became " + kind_of(after) +
           " \"" + after.Value() + "\"";
  }
  const tinyxml2::XMLElement* element = before.ToElement();
  if (element == nullptr) return {};
  if (std::string difference = attribute_difference(*element, *after.ToElement()); !difference.empty()) {
    return where(path, before, after) + difference;
  }
  // The Address text is what a conversion rewrites; its attributes still count.
  if (std::string(element->Name()) == "Address") return {};
  return children_difference(path, before, after);
}

}  // namespace

std::string difference_outside_addresses(const tinyxml2::XMLDocument& before, const tinyxml2::XMLDocument& after) {
  // Starting from an empty path makes every reported path begin with "/".
  return children_difference("", before, after);
}

}  // namespace tabvox::testing
