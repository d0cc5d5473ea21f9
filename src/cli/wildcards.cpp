/*
 * Expands wildcard inputs where the program must do so itself. Each word whose file-name part
 * holds * or ? is decoded to code points and matched against the names in its folder. It is then
 * replaced by those matches, sorted and joined to the folder as written. Patterns that match
 * nothing are collected apart so the caller can report them.
 */
#include "wildcards.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tabvox/path_text.h"

namespace tabvox::cli {

namespace {

namespace fs = std::filesystem;

// The letters of a UTF-8 text, so that `?` stands for a letter, not a byte; a byte that starts no
// letter stands for itself.
std::u32string letters_of(const std::string& text, bool ignore_case) {
  std::u32string letters;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte sets the sequence length as UTF-8 does (0xF0 and up four, 0xE0 three, 0xC0
    // two), and the mask keeps its payload bits. Each following byte then adds six bits.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t letter = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
      letter = (letter << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    if (ignore_case && letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
    letters.push_back(letter);
    at += length;
  }
  return letters;
}

// Whether `name` matches `pattern` whole: the last `*` seen takes one more letter each time the
// rest fails.
bool matches(const std::u32string& pattern, const std::u32string& name) {
  std::size_t p = 0, n = 0, star = std::u32string::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      star = p++, star_name = n;
    } else if (star != std::u32string::npos) {
      // Backtracking: for "a*c" against "abcc", c first matches at index 2 but leaves a letter
      // over, so the star takes one more letter and c matches at index 3.
      p = star + 1, n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  // Trailing stars match the empty rest, so "ab*" matches "ab".
  return p == pattern.size();
}

bool has_wildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The files in the pattern's folder whose names it matches, in name order.
std::vector<std::string> files_matching(const fs::path& pattern, bool ignore_case) {
  const std::u32string wanted = letters_of(path_text(pattern.filename()), ignore_case);
  const fs::path folder = pattern.parent_path();
  std::vector<std::string> names;
  // A folder that cannot be opened, or an error while reading it, ends the listing with whatever
  // names were found so far.
  std::error_code failed;
  for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    std::error_code ignored;
    if (entry->is_directory(ignored)) continue;
    const std::string name = path_text(entry->path().filename());
    if (matches(wanted, letters_of(name, ignore_case))) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> files;
  // An empty folder part searches "." but yields bare names, so "*.ct" gives "a.ct", not "./a.ct".
  for (const std::string& name : names) files.push_back(path_text(folder / path_from_text(name)));
  return files;
}

}  // namespace

Expanded_inputs expand_wildcards(const std::vector<std::string>& words, bool ignore_case) {
  Expanded_inputs expanded;
  for (const std::string& word : words) {
    const fs::path pattern = path_from_text(word);
    // Only the file name is tested: a wildcard in a folder part is passed on exactly as typed.
    if (!has_wildcards(path_text(pattern.filename()))) {
      expanded.inputs.push_back(word);
      continue;
    }
    std::vector<std::string> files = files_matching(pattern, ignore_case);
    if (files.empty()) expanded.unmatched.push_back(word);
    expanded.inputs.insert(expanded.inputs.end(), files.begin(), files.end());
  }
  return expanded;
}

}  // namespace tabvox::cli
