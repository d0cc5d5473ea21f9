#include "tabvox/path_text.h"

namespace tabvox {

std::string path_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path path_from_text(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

std::string byte_escape(unsigned char byte) { return {'\\', 'x', hex_digits[byte >> 4], hex_digits[byte & 0x0F]}; }

std::string letter_escape(char32_t letter) {
  std::string escape = "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) escape += hex_digits[(letter >> shift) & 0x0F];
  return escape;
}

std::string control_escape(unsigned char byte) {
  switch (byte) {
    case 0x1B: return "\\e";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return byte_escape(byte);
  }
}

// Letters a terminal or a window acts on although they are no C0 control: the C1 controls (the
// terminal's one-byte escapes among them), the line and paragraph separators, and the marks that
// reorder a line's text.
bool acted_on(char32_t letter) {
  return (letter >= 0x80 && letter <= 0x9F) || letter == 0x2028 || letter == 0x2029 ||
         (letter >= 0x202A && letter <= 0x202E) || (letter >= 0x2066 && letter <= 0x2069);
}

// The length of the well-formed UTF-8 letter at the start of `text`, which starts with a byte
// above 0x7F, and the letter itself; 0 when it is no such letter.
std::size_t utf8_letter(std::string_view text, char32_t& letter) {
  const auto byte = [text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, lowest = 0x80, letter = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, lowest = 0x800, letter = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, lowest = 0x10000, letter = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t at = 1; at < length; ++at) {
    if ((byte(at) & 0xC0) != 0x80) return 0;
    letter = (letter << 6) | (byte(at) & 0x3F);
  }
  const bool surrogate = letter >= 0xD800 && letter <= 0xDFFF;
  return letter < lowest || surrogate || letter > 0x10FFFF ? 0 : length;
}

}  // namespace

std::string text_for_display(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    std::size_t taken = 1;
    if (byte < 0x20 || byte == 0x7F) {
      shown += control_escape(byte);
    } else if (byte < 0x80) {
      shown += text.front();
    } else if (char32_t letter = 0; (taken = utf8_letter(text, letter)) == 0) {
      shown += byte_escape(byte);
      taken = 1;
    } else if (acted_on(letter)) {
      shown += letter_escape(letter);
    } else {
      shown += text.substr(0, taken);
    }
    text.remove_prefix(taken);
  }
  return shown;
}

std::string path_for_display(const std::filesystem::path& path) { return text_for_display(path_text(path)); }

}  // namespace tabvox
