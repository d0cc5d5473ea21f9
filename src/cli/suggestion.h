#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabvox::cli {

// The word of `known` that `typed` most likely misspells, for "did you mean ...?": the nearest
// by edits (a letter added, dropped, changed, or two swapped; letter case aside) when it is near
// enough for the length of the word, otherwise the first that starts with `typed` (three letters
// or more); none when no word is that near.
std::optional<std::string> suggested_word(std::string_view typed, const std::vector<std::string>& known);

}  // namespace tabvox::cli
