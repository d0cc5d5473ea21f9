/*
 * Picks the known word that a typed word most likely misspells. Both words are lower-cased and
 * compared by edit distance. The allowance grows with the typed length, and a prefix match is
 * tried only after every known word has proved too far.
 */
#include "suggestion.h"

#include <algorithm>
#include <cctype>

namespace tabvox::cli {

namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string folded(std::string_view text) {
  std::string letters(text);
  std::transform(letters.begin(), letters.end(), letters.begin(), [](char c) { return folded(c); });
  return letters;
}

// Edits from one word to the other: letters added, dropped or changed, and two neighbours swapped.
std::size_t edits_between(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // This extra case counts a swap of two neighbouring letters as one edit, so "lsit" is one
      // edit from "list" rather than two.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// One edit in four letters, and at least one, is a slip rather than another word.
std::size_t edits_allowed(std::size_t length) { return std::max<std::size_t>(1, length / 4); }

constexpr std::size_t shortest_start = 3;

}  // namespace

std::optional<std::string> suggested_word(std::string_view typed, const std::vector<std::string>& known) {
  const std::string word = folded(typed);
  std::optional<std::string> nearest;
  // Starting one above the allowance admits only candidates within it, and the strict < keeps the
  // first of several equally near words.
  std::size_t fewest = edits_allowed(word.size()) + 1;
  for (const std::string& candidate : known) {
    const std::size_t edits = edits_between(word, folded(candidate));
    if (edits < fewest) fewest = edits, nearest = candidate;
  }
  // With a near word found, or fewer than three typed letters, the prefix search is skipped: "li"
  // alone suggests nothing by prefix.
  if (nearest || word.size() < shortest_start) return nearest;
  for (const std::string& candidate : known) {
    // The candidate comes back as written in `known`, not folded.
    if (folded(candidate).starts_with(word)) return candidate;
  }
  return std::nullopt;
}

}  // namespace tabvox::cli
