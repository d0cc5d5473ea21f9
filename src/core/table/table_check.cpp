#include "table/table_check.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "table/processing_instructions.h"
#include "text/address_text.h"
#include "text/excerpt.h"
#include "text/hex_number.h"

namespace tabvox {

using namespace std::string_view_literals;
using tinyxml2::XMLDocument;
using tinyxml2::XMLNode;

namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

std::string at_line(std::uint64_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

std::string at(std::uint64_t line, std::uint64_t column, const std::string& what) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

// Text in two or four bytes a letter, which the library cannot read: recognised by its byte-order
// mark or, without one, by the zero bytes around the '<' that every table starts with.
std::string wide_text_refusal(std::string_view start) {
  const auto zero = [start](std::size_t at) { return at < start.size() && start[at] == '\0'; };
  const auto letter = [start](std::size_t at) { return at < start.size() && start[at] != '\0'; };
  const auto starts = [start](std::string_view prefix) { return start.substr(0, prefix.size()) == prefix; };
  if (starts("\0\0\xFE\xFF"sv) || starts("\xFF\xFE\0\0"sv) || starts("\0\0\0<"sv) || starts("<\0\0\0"sv)) {
    return "the file is UTF-32 text; save it as UTF-8 and convert it again";
  }
  const bool little_endian = starts("<"sv) && zero(1) && letter(2) && zero(3);
  const bool big_endian = zero(0) && starts("\0<"sv) && zero(2) && letter(3);
  if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv) || little_endian || big_endian) {
    return "the file is UTF-16 text; save it as UTF-8 and convert it again";
  }
  return {};
}

// The encoding the XML declaration at the document's start names; "" when it names none.
std::string_view encoding_declared_at(std::string_view start) {
  if (start.starts_with(utf8_byte_order_mark)) start.remove_prefix(utf8_byte_order_mark.size());
  if (!start.starts_with("<?xml") || start.size() < 6 || !is_blank(start[5])) return {};
  std::string_view rest = start.substr(0, start.find("?>"));
  const std::size_t name = rest.find("encoding");
  if (name == std::string_view::npos) return {};
  rest.remove_prefix(name + std::strlen("encoding"));
  while (!rest.empty() && (is_blank(rest.front()) || rest.front() == '=')) rest.remove_prefix(1);
  if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return {};
  const std::size_t end = rest.find(rest.front(), 1);
  return end == std::string_view::npos ? std::string_view() : rest.substr(1, end - 1);
}

bool names_utf8(std::string_view encoding) {
  return encoding.empty() || equal_ignoring_case(encoding, "utf-8") || equal_ignoring_case(encoding, "utf8");
}

std::string hex_byte(unsigned char byte) {
  constexpr char digits[] = "0123456789ABCDEF";
  return {digits[byte >> 4], digits[byte & 0x0F]};
}

// What the library's error codes mean, in the words a person who edits the file would use.
const char* parse_error_words(tinyxml2::XMLError error) {
  switch (error) {
    case tinyxml2::XML_ERROR_PARSING_ELEMENT:
      return "a tag is broken (a '<' in text must be written &lt;)";
    case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE:
      return "an attribute is broken or given twice";
    case tinyxml2::XML_ERROR_PARSING_TEXT:
      return "text outside the root element";
    case tinyxml2::XML_ERROR_PARSING_CDATA:
      return "a CDATA section is never closed";
    case tinyxml2::XML_ERROR_PARSING_COMMENT:
      return "a comment is never closed";
    case tinyxml2::XML_ERROR_PARSING_DECLARATION:
      return "an XML declaration (<?xml ...?>) is broken or not at the start";
    case tinyxml2::XML_ERROR_PARSING_UNKNOWN:
      return "a <!...> markup is never closed";
    case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT:
      return "an end tag does not match the element it closes";
    default:
      return "an element is never closed, or a tag or name is broken";
  }
}

bool is_doctype_with_subset(const XMLNode& node) {
  const tinyxml2::XMLUnknown* unknown = node.ToUnknown();
  if (unknown == nullptr) return false;
  const std::string_view markup = unknown->Value();
  return markup.starts_with("DOCTYPE") && markup.find('[') != std::string_view::npos && !is_marked_instruction(*unknown);
}

}  // namespace

std::string size_text(std::uint64_t size) {
  if (size < 1024) return std::to_string(size) + (size == 1 ? " byte" : " bytes");
  constexpr const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(size) / 1024;
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(units)) {
    value /= 1024;
    ++unit;
  }
  char shown[32];
  if (value < 10) {
    std::snprintf(shown, sizeof shown, "%.1f %s", std::floor(value * 10) / 10, units[unit]);
  } else {
    std::snprintf(shown, sizeof shown, "%.0f %s", std::floor(value), units[unit]);
  }
  return shown;
}

std::string size_refusal(std::uint64_t size) {
  static_assert(largest_table_size % (std::uint64_t{1} << 30) == 0, "the limit is said in whole GiB");
  if (size <= largest_table_size) return {};
  return "too large to load: " + size_text(size) + ", over the " + std::to_string(largest_table_size >> 30) +
         " GiB limit";
}

bool Byte_check::take(std::string_view piece) {
  if (!problem_.empty()) return false;
  if (!started_) {
    started_ = true;
    problem_ = wide_text_refusal(piece);
    if (!problem_.empty()) return false;
    utf8_ = names_utf8(encoding_declared_at(piece));
    // The mark comes before the first line and is no letter of it.
    if (piece.starts_with(utf8_byte_order_mark)) piece.remove_prefix(utf8_byte_order_mark.size());
  }
  take_text(piece);
  return problem_.empty();
}

namespace {

constexpr std::uint64_t ones = 0x0101010101010101, high_bits = 0x8080808080808080, low_bits = ~high_bits;

// Words looked at together in the bulk of a run: the most whose line feeds, counted in each byte
// of a word, add up within one byte.
constexpr std::size_t block_words = 255 / sizeof(std::uint64_t);
constexpr std::size_t block_size = block_words * sizeof(std::uint64_t);

// How many line feeds the `words` words at `bytes` hold, or -1 when one of their bytes is NUL or
// not ASCII. The loop has no early way out, so that compilers may take several words at once.
template <std::size_t words>
int plain_line_feeds(const char* bytes) {
  static_assert(words <= block_words);
  constexpr std::uint64_t line_feeds = ones * '\n';
  std::uint64_t faults = 0, others = 0;
  for (std::size_t at = 0; at < words; ++at) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at * sizeof word, sizeof word);
    // A byte above 0x7F has its high bit set; a NUL byte borrows into it.
    faults |= word | (word - ones);
    // Only line feeds turn to zero; adding 0x7F sets the high bit of every other ASCII byte.
    others += (((word ^ line_feeds) + low_bits) & high_bits) >> 7;
  }
  if ((faults & high_bits) != 0) return -1;
  return static_cast<int>(((ones * words - others) * ones) >> 56);
}

// Moves `run` past the plain ASCII in `text` that follows it, `words` words at a time, adding up
// its line feeds.
template <std::size_t words>
void pass_words(std::string_view text, std::size_t& run, std::uint64_t& feeds) {
  constexpr std::size_t size = words * sizeof(std::uint64_t);
  for (; run + size <= text.size(); run += size) {
    const int found = plain_line_feeds<words>(text.data() + run);
    if (found < 0) return;
    feeds += static_cast<std::uint64_t>(found);
  }
}

// The same a byte at a time, up to the first byte that is not plain ASCII.
void pass_bytes(std::string_view text, std::size_t& run, std::uint64_t& feeds) {
  for (; run < text.size() && text[run] != '\0' && static_cast<unsigned char>(text[run]) < 0x80; ++run) {
    if (text[run] == '\n') ++feeds;
  }
}

}  // namespace

// Passes the ASCII other than NUL at the start of `text`, most of a table, which needs no check
// but its place; returns how many bytes that was.
std::size_t Byte_check::pass_ascii(std::string_view text) {
  std::size_t run = 0;
  std::uint64_t feeds = 0;
  // Runs between letters are mostly short: a word at a time first, whole blocks once the run
  // proves long, then words and bytes up to its end.
  pass_words<1>(text.substr(0, block_size), run, feeds);
  if (run == block_size) {
    pass_words<block_words>(text, run, feeds);
    pass_words<1>(text, run, feeds);
  }
  pass_bytes(text, run, feeds);
  if (feeds == 0) {
    column_ += run;
  } else {
    line_ += feeds;
    column_ = run - text.rfind('\n', run - 1) - 1;
  }
  return run;
}

void Byte_check::take_text(std::string_view piece) {
  while (!piece.empty()) {
    if (due_ == 0) {
      piece.remove_prefix(pass_ascii(piece));
      if (piece.empty()) return;
    }
    take_byte(static_cast<unsigned char>(piece.front()));
    if (!problem_.empty()) return;
    piece.remove_prefix(1);
  }
}

void Byte_check::take_byte(unsigned char byte) {
  if (due_ > 0) {
    if (byte < low_ || byte > high_) return fail_letter();
    low_ = 0x80;
    high_ = 0xBF;
    if (--due_ == 0) ++column_;
  } else if (byte == '\n') {
    ++line_;
    column_ = 0;
  } else if (byte == '\0') {
    problem_ = at(line_, column_ + 1, "a NUL byte, which no text holds (the file may be damaged)");
    return;
  } else if (byte < 0x80 || !utf8_) {
    ++column_;
  } else {
    // The lead byte of a letter says how many continuation bytes follow and, for some, which
    // range the first must fall in: no overlong forms, no surrogates, nothing above U+10FFFF.
    letter_line_ = line_;
    letter_column_ = column_ + 1;
    letter_start_ = byte;
    if (byte >= 0xC2 && byte <= 0xDF) {
      due_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      due_ = 2;
      if (byte == 0xE0) low_ = 0xA0;
      if (byte == 0xED) high_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      due_ = 3;
      if (byte == 0xF0) low_ = 0x90;
      if (byte == 0xF4) high_ = 0x8F;
    } else {
      return fail_letter();
    }
  }
}

void Byte_check::fail_letter() {
  problem_ = at(letter_line_, letter_column_,
                "not UTF-8 text (byte " + hex_byte(letter_start_) + "); save the table as UTF-8 and convert it again");
}

std::string Byte_check::finish() {
  if (problem_.empty() && due_ > 0) fail_letter();
  return problem_;
}

namespace {

std::string read_problem(const XMLDocument& document) {
  const auto line = static_cast<std::uint64_t>(document.ErrorLineNum());
  switch (document.ErrorID()) {
    case tinyxml2::XML_SUCCESS:
      return {};
    case tinyxml2::XML_ERROR_EMPTY_DOCUMENT:
      return "the file is empty or holds no XML element";
    case tinyxml2::XML_ERROR_FILE_NOT_FOUND:
    case tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED:
    case tinyxml2::XML_ERROR_FILE_READ_ERROR:
      return "the file could not be read";
    case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED:
      // The reader counts the document itself as a level and stops on reaching its limit.
      return at_line(line, "elements are nested more than " + std::to_string(TINYXML2_MAX_ELEMENT_DEPTH - 2) +
                               " levels deep");
    default:
      return not_well_formed_problem(line, document.ErrorID());
  }
}

std::string structure_problem(const XMLDocument& document) {
  const tinyxml2::XMLElement* root = document.RootElement();
  if (root == nullptr) return "not a cheat table: it holds no element";
  for (const XMLNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling()) {
    const auto line = static_cast<std::uint64_t>(node->GetLineNum());
    if (is_doctype_with_subset(*node)) {
      return at_line(line, "a DOCTYPE with an internal subset ([...]), which cannot be written back as it was; "
                           "remove it and convert again");
    }
    if (node->ToText() != nullptr) return at_line(line, "text outside the root element");
  }
  if (std::strcmp(root->Name(), "CheatTable") != 0) {
    return "not a cheat table: its root element is <" + excerpt(root->Name()) + ">";
  }
  if (const tinyxml2::XMLElement* second = root->NextSiblingElement()) {
    return at_line(static_cast<std::uint64_t>(second->GetLineNum()),
                   "a second root element <" + excerpt(second->Name()) + ">; a cheat table has only <CheatTable>");
  }
  return {};
}

}  // namespace

std::string declared_encoding(const XMLDocument& document) {
  const XMLNode* first = document.FirstChild();
  const tinyxml2::XMLDeclaration* declaration = first != nullptr ? first->ToDeclaration() : nullptr;
  if (declaration == nullptr) return {};
  const std::string markup = "<?" + std::string(declaration->Value()) + "?>";
  return std::string(encoding_declared_at(markup));
}

std::string not_well_formed_problem(std::uint64_t line, tinyxml2::XMLError error) {
  return at_line(line, std::string("not well-formed XML: ") + parse_error_words(error));
}

std::string document_problem(const XMLDocument& document) {
  std::string problem = read_problem(document);
  return problem.empty() ? structure_problem(document) : problem;
}

std::string out_of_memory_problem(std::uint64_t size) {
  return "too large to load: " + size_text(size) + ", more than the memory left to this program";
}

}  // namespace tabvox
