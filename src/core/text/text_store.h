#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace tabvox {

// Keeps copies of texts in a few large blocks: many short texts then cost a handful of
// allocations instead of one each. What it hands out stays where it is for as long as the store
// lives, and is followed by a NUL, so that it can also be read as a C string.
class Text_store {
 public:
  std::string_view keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks;
  char* next = nullptr;
  std::size_t left = 0;
};

}  // namespace tabvox
