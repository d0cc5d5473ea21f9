#include "text/excerpt.h"

#include <algorithm>

namespace tabvox {

namespace {

constexpr std::size_t longest_excerpt = 80;

}  // namespace

std::string excerpt(std::string_view text) {
  std::size_t length = std::min(text.size(), longest_excerpt);
  // Never cut inside a UTF-8 sequence: the message must stay valid text.
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::string shown;
  for (char c : text.substr(0, length)) shown.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  if (text.size() > length) shown += "...";
  return shown;
}

}  // namespace tabvox
