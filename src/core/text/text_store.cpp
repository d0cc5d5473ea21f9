#include "text/text_store.h"

#include <algorithm>

namespace tabvox {

namespace {

constexpr std::size_t block_bytes = 256 * 1024;

}  // namespace

std::string_view Text_store::keep(std::string_view text) {
  const std::size_t needed = text.size() + 1;
  if (needed > left) {
    const std::size_t size = std::max(needed, block_bytes);
    // Left uninitialised, as std::make_unique_for_overwrite would (which not every library has).
    blocks.push_back(std::unique_ptr<char[]>(new char[size]));
    next = blocks.back().get();
    left = size;
  }
  char* kept = next;
  std::copy(text.begin(), text.end(), kept);
  kept[text.size()] = '\0';
  next += needed;
  left -= needed;
  return {kept, text.size()};
}

}  // namespace tabvox
