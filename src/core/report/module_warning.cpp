/*
 * Builds the warning for an address whose base, as address_base reads it, is a module name
 * different (ignoring case) from the base of the source profile's pointer.
 */
#include "report/module_warning.h"

#include "tabvox/emulator.h"
#include "text/address_text.h"

namespace tabvox {

std::string other_module_warning(std::string_view address, const Emulator& source) {
  const std::string_view module = address_base(address);
  const std::string_view executable = address_base(source.get_offset());
  // A base that is not a module name, or one naming the executable itself in any letter case,
  // gives no warning.
  if (!is_module_name(module) || equal_ignoring_case(module, executable)) return {};
  return "the Address names the module " + std::string(module) + ", not " + source.get_name() + " " +
         source.get_version() + "'s executable " + std::string(executable) + "; it was read as if it named " +
         std::string(executable);
}

}  // namespace tabvox
