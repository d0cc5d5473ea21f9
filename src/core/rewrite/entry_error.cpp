#include "rewrite/entry_error.h"

#include <tinyxml2.h>

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

#include "rewrite/entry_markup.h"

namespace tabvox {

using tinyxml2::XMLElement;

namespace {

constexpr std::size_t longest_excerpt = 80;

std::string cause_of_current_failure() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "not enough memory to convert it";
  } catch (const std::out_of_range&) {
    return "number out of the signed 64-bit range";
  } catch (const std::invalid_argument& e) {
    return std::string(e.what()) == "stoll" ? "not a hexadecimal number" : e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

std::string excerpt(std::string_view text) {
  std::size_t length = std::min(text.size(), longest_excerpt);
  // Never cut inside a UTF-8 sequence: the message must stay valid text.
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::string shown;
  for (char c : text.substr(0, length)) shown.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  if (text.size() > length) shown += "...";
  return shown;
}

std::string failure_reason(const Entry_parts& entry, const Emulator& target, MODE mode) {
  try {
    throw;
  } catch (const Markup_in_text& markup) {
    return markup.what();  // names its element itself
  } catch (...) {
  }
  // Only a rewrite to an address reads a pointer entry's Offset; everything else reads the Address.
  const XMLElement* read = entry.address;
  std::string element = "Address";
  if (entry.offsets != nullptr && target.reads_first_offset(mode)) {
    read = entry.offsets->FirstChildElement("Offset");
    element = read != nullptr ? "Offset" : "Offsets";
  }
  if (read == nullptr) return element + " holds no Offset";
  const char* text = read->GetText();
  if (text == nullptr) return element + " has no text";
  return element + " \"" + excerpt(text) + "\": " + cause_of_current_failure();
}

}  // namespace tabvox
