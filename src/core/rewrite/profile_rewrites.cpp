// The per-entry conversion of each kind of profile, over the steps they share.
#include <tinyxml2.h>

#include "emulator/entry_outcome.h"
#include "rewrite/entry_rewrite.h"
#include "table/entry_parts.h"
#include "tabvox/emulator.h"
#include "text/hex_number.h"

using tinyxml2::XMLElement;

// Splits the entry element into its parts and hands them to this profile's rewrite, with `source`
// the profile the table was written for.
tabvox::Entry_outcome Emulator::convert(XMLElement* entry, Emulator* source, MODE mode) {
  return rewrite(tabvox::parts_of(entry), source, mode);
}

// An entry that kept_as_is keeps is returned untouched in either mode. RELATIVE makes Address this
// profile's pointer expression; otherwise it becomes a fixed hexadecimal address.
tabvox::Entry_outcome Static_emulator::rewrite(const tabvox::Entry_parts& entry, Emulator* source, MODE mode) {
  if (const auto kept = tabvox::kept_as_is(entry.address, entry.offsets, *source)) return *kept;
  if (mode == RELATIVE) return tabvox::rewrite_relative(entry, source, get_offset());
  return tabvox::rewrite_as_address(entry, source, [this](std::int64_t raw_code) {
    // The raw code is added to this profile's fixed address, e.g. raw code 0x10 with get_address()
    // 0x2000 gives the text of 0x2010.
    return tabvox::format_hex(static_cast<std::uint64_t>(raw_code) + get_address());
  });
}

// The mode is ignored: this profile only ever writes the pointer-expression form.
tabvox::Entry_outcome Relative_emulator::rewrite(const tabvox::Entry_parts& entry, Emulator* source, MODE /*mode*/) {
  if (const auto kept = tabvox::kept_as_is(entry.address, entry.offsets, *source)) return *kept;
  return tabvox::rewrite_relative(entry, source, get_offset());
}
