#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace tabvox {

// Takes one chunk of a printed table; false when it could not (the rest is then dropped).
using Chunk_sink = std::function<bool(std::string_view chunk)>;

// Prints `document` in indented form, the one form every saved table has, through one large
// buffer that is handed to `sink` whenever it fills and at the end. The library's own file
// printing goes through stdio for every few bytes, which took a large share of the time needed
// to save a big table. False when the sink refused a chunk.
bool print_indented(const tinyxml2::XMLDocument& document, const Chunk_sink& sink);

}  // namespace tabvox
