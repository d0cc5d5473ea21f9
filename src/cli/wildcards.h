#pragma once

#include <string>
#include <vector>

namespace tabvox::cli {

// On Windows the shell hands `*.ct` over as it was typed, and each program expands its own
// wildcards; elsewhere the shell has done it, and a `*` in a name is a letter like any other.
#ifdef _WIN32
inline constexpr bool expands_wildcards = true;
#else
inline constexpr bool expands_wildcards = false;
#endif

struct Expanded_inputs {
  std::vector<std::string> inputs;     // the words, each pattern replaced by the files it matches
  std::vector<std::string> unmatched;  // the patterns that match no file
};

// Expands every word (UTF-8) whose file name holds `*` (any run of letters) or `?` (one letter)
// into the files of its folder whose names match, in name order, the folder written as in the
// word; folders are no matches. Names are compared as `ignore_case` says (Windows ignores the case
// of letters A to Z). Words without wildcards stay as they are.
Expanded_inputs expand_wildcards(const std::vector<std::string>& words, bool ignore_case);

}  // namespace tabvox::cli
