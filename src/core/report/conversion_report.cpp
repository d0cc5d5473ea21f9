/*
 * Turns report text into UTF-8 when the table declares windows-1252, Latin-1 or ASCII, and leaves
 * it as it is for any other encoding. It also gives counts of entries by status, fixed names for
 * statuses and warning kinds, and the texts for an entry's place and a signed location.
 */
#include "tabvox/conversion_report.h"

#include <algorithm>
#include <array>

#include "report/report_entries.h"
#include "text/address_text.h"
#include "text/hex_number.h"

namespace tabvox {

namespace {

// What windows-1252 has at 0x80 to 0x9F, where ISO-8859-1 has its C1 controls; the five bytes
// it leaves unassigned stand for those controls, as Windows itself reads them.
constexpr std::array<char16_t, 32> windows_1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// none means the text is passed through unchanged.
enum class Single_byte { none, windows_1252, latin1, ascii };

bool is_named(std::string_view encoding, std::initializer_list<std::string_view> names) {
  // Names are compared ignoring case, so "CP1252" and "Latin1" are recognised.
  return std::any_of(names.begin(), names.end(), [encoding](std::string_view name) { return equal_ignoring_case(encoding, name); });
}

Single_byte single_byte_encoding(std::string_view encoding) {
  if (is_named(encoding, {"windows-1252", "cp1252", "x-cp1252"})) return Single_byte::windows_1252;
  if (is_named(encoding, {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "iso-ir-100", "ibm819", "cp819"})) {
    return Single_byte::latin1;
  }
  if (is_named(encoding, {"us-ascii", "ascii"})) return Single_byte::ascii;
  return Single_byte::none;
}

void append_utf8(std::string& text, char16_t letter) {
  // Any char16_t below 0x10000 fits in one to three bytes. For example, 0xE9 gives 0xC3 0xA9, and
  // U+FFFD gives 0xEF 0xBF 0xBD.
  if (letter < 0x80) {
    text += static_cast<char>(letter);
  } else if (letter < 0x800) {
    text += static_cast<char>(0xC0 | (letter >> 6));
    text += static_cast<char>(0x80 | (letter & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (letter >> 12));
    text += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (letter & 0x3F));
  }
}

}  // namespace

std::string Report::in_utf8(std::string_view text) const {
  const Single_byte from = single_byte_encoding(encoding);
  if (from == Single_byte::none) return std::string(text);
  std::string decoded;
  // Each input byte gives at least one output byte, so the input size is a lower bound.
  decoded.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && from == Single_byte::ascii) {
      append_utf8(decoded, u'\uFFFD');  // no letter of the encoding
    } else if (byte >= 0x80 && byte < 0xA0 && from == Single_byte::windows_1252) {
      append_utf8(decoded, windows_1252_high[byte - 0x80]);
    } else {
      // For Latin-1, every byte is its own code point. Windows-1252 shares bytes 0xA0 and up with
      // it, and ASCII bytes below 0x80 map the same way.
      append_utf8(decoded, byte);
    }
  }
  return decoded;
}

std::size_t Entry_list::count(Entry_status status) const {
  std::size_t counted = 0;
  for (std::size_t i = 0; i < size(); ++i) counted += source->status(i) == status ? 1 : 0;
  return counted;
}

Report Report::standalone() const {
  Report copy = *this;
  // The copy's entries come from a Copied_entries built from the current list. The other fields
  // are copied as they are.
  copy.entries = Entry_list(std::make_shared<Copied_entries>(entries));
  return copy;
}

std::string_view status_name(Entry_status status) {
  switch (status) {
    case Entry_status::converted: return "converted";
    case Entry_status::unchanged: return "unchanged";
    case Entry_status::failed: return "failed";
  }
  // Reached only for a value outside the enum's named cases.
  return "";
}

std::string_view kind_name(Warning_kind kind) {
  switch (kind) {
    case Warning_kind::outside_memory: return "outside-memory";
    case Warning_kind::source_mismatch: return "source-mismatch";
    case Warning_kind::pointer_path: return "pointer-path";
    case Warning_kind::script: return "script";
    case Warning_kind::user_symbols: return "user-symbols";
    case Warning_kind::other_module: return "other-module";
  }
  return "";
}

namespace {

std::string place_text(std::optional<int> line, std::optional<std::uint32_t> record) {
  // A record number takes precedence over a line, and a line of 0 or less is not shown. With
  // neither, the result is "".
  if (record) return "record " + std::to_string(*record);
  if (line && *line > 0) return "line " + std::to_string(*line);
  return "";
}

}  // namespace

std::string place_text(const Entry_record& record) { return place_text(record.line, record.record); }

std::string place_text(const Warning& warning) { return place_text(warning.line, warning.record); }

std::string location_text(std::int64_t location) {
  // Negated in unsigned arithmetic, so that the most negative value prints too.
  const auto magnitude = static_cast<std::uint64_t>(location);
  if (location >= 0) return format_hex(magnitude);
  // For example, -16 gives magnitude 0xFFFFFFFFFFFFFFF0, and negating that gives 0x10, printed
  // with a leading '-'. The most negative value negates to itself and still prints correctly.
  std::string text = format_hex(std::uint64_t{0} - magnitude);
  text.insert(text.begin(), '-');
  return text;
}

}  // namespace tabvox
