/*
 * Builds the exception for a table entry that cannot be converted. Its message names the line, the
 * entry's description, the element read and why that element failed. The constructor that takes an
 * entry works from inside a catch handler, because describe rethrows the exception being handled
 * to turn it into a cause. excerpt keeps any quoted text short, on one line and valid UTF-8 before
 * it goes into the message.
 */
#include "entry_error.h"

#include <tinyxml2.h>

#include <algorithm>
#include <exception>

namespace tabvox {

using tinyxml2::XMLElement;

namespace {

constexpr std::size_t longest_excerpt = 80;

std::string cause_of_current_failure() {
  try {
    // Rethrowing the active exception lets the catch clauses sort it by type. A what() that reads
    // exactly "stoll" is replaced with a readable cause.
    throw;
  } catch (const std::out_of_range&) {
    return "number out of the signed 64-bit range";
  } catch (const std::invalid_argument& e) {
    return std::string(e.what()) == "stoll" ? "not a hexadecimal number" : e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Keeps messages on one line and of a readable length, whatever the file holds.
std::string excerpt(const std::string& text) {
  std::size_t length = std::min(text.size(), longest_excerpt);
  // Never cut inside a UTF-8 sequence: the message must stay valid text.
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::string shown;
  // Control characters below 0x20, such as newlines and tabs, become spaces so the message stays
  // on one line.
  for (char c : text.substr(0, length)) shown.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  if (text.size() > length) shown += "...";
  return shown;
}

std::string unquoted(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

std::optional<std::string> text_of(const XMLElement* element) {
  const char* text = element->GetText();
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

Entry_error::Details describe(const XMLElement* entry, const Emulator& target, MODE mode) {
  Entry_error::Details details;
  details.line = entry->GetLineNum();
  if (const XMLElement* description = entry->FirstChildElement("Description"); description != nullptr) {
    details.description = excerpt(unquoted(text_of(description).value_or("")));
  }
  // Only a static rewrite of a pointer entry reads its Offset; everything else reads the Address.
  const XMLElement* offsets = entry->FirstChildElement("Offsets");
  const XMLElement* read = entry->FirstChildElement("Address");
  details.element = "Address";
  // Follows Static_emulator::convert, so the error names the element the conversion actually read:
  // the first Offset only for a static target outside RELATIVE mode.
  if (offsets != nullptr && target.is_static() && mode != RELATIVE) {
    read = offsets->FirstChildElement("Offset");
    details.element = read != nullptr ? "Offset" : "Offsets";
  }
  if (read != nullptr) details.text = text_of(read);
  // A missing element or missing text gets a fixed cause, and the current exception is not
  // consulted.
  if (read == nullptr) {
    details.cause = "holds no Offset";
  } else if (!details.text) {
    details.cause = "has no text";
  } else {
    details.cause = cause_of_current_failure();
  }
  return details;
}

std::string message_of(const Entry_error::Details& details) {
  std::string message = "line " + std::to_string(details.line);
  if (!details.description.empty()) message += ", entry \"" + details.description + "\"";
  message += ": " + details.element;
  if (details.text) return message + " \"" + excerpt(*details.text) + "\": " + details.cause;
  return message + " " + details.cause;
}

}  // namespace

Entry_error::Entry_error(const XMLElement* entry, const Emulator& target, MODE mode)
    : Entry_error(describe(entry, target, mode)) {}

Entry_error::Entry_error(Details details) : std::runtime_error(message_of(details)), details_(std::move(details)) {}

}  // namespace tabvox
