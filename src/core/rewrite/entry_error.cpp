#include "rewrite/entry_error.h"

#include <tinyxml2.h>

#include <exception>
#include <new>
#include <stdexcept>

#include "text/excerpt.h"

namespace tabvox {

using tinyxml2::XMLElement;

// The number parser's failures are told by their kind: every other failure of a rewrite is a
// refusal with words of its own.
std::string current_failure_cause() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "not enough memory to convert it";
  } catch (const std::out_of_range&) {
    return "number out of the signed 64-bit range";
  } catch (const std::invalid_argument&) {
    return "not a hexadecimal number";
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string failure_reason(const Entry_parts& entry, const Emulator& target, MODE mode, const std::string& cause) {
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
  return element + " \"" + excerpt(text) + "\": " + cause;
}

std::string refusal_cause(Entry_outcome::Refusal refusal, const Emulator& source) {
  switch (refusal) {
    case Entry_outcome::pointer_dereference:
      return "a pointer dereference, which cannot be converted";
    case Entry_outcome::no_module_base:
      return "module-relative, but " + source.get_label() + " has no fixed module address";
    case Entry_outcome::written_for_one_emulator:
      return "written for one emulator, not for any";
    case Entry_outcome::none:
      break;
  }
  return {};
}

}  // namespace tabvox
