#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tinyxml2 {
class XMLElement;
}

namespace tabvox {

// What the conversion of one entry did, for the report.
struct Entry_outcome {
  // Why an entry stays as it is in every emulator, or that it was rewritten.
  enum Kind : std::uint8_t {
    converted,
    no_address,       // a group header or any entry that names no location
    parent_relative,  // "+10": an offset from the parent entry, which moves with it
    symbol,           // "baseRAMAddr+1CE758": a symbol the table's own scripts register
    refused,          // it cannot be converted, for `refusal`; the entry is as it was
  };
  // Why an entry's Address cannot be converted, when it reads well enough to tell.
  enum Refusal : std::uint8_t {
    none,
    pointer_dereference,       // "[base+4]+10" reads memory at run time
    no_module_base,            // module-relative, read against a source without a fixed module address
    written_for_one_emulator,  // a table for any emulator holds a module or a number as a base
  };
  Kind kind = converted;
  std::optional<std::int64_t> location;  // the raw code, when the entry names a known place
  std::size_t dropped_offsets = 0;       // Offset elements of a pointer path that a relative rewrite removed
  const tinyxml2::XMLElement* offsets = nullptr;  // the entry's first Offsets after a rewrite, if any
  Refusal refusal = none;

  static Entry_outcome left_as_is(Kind why) { return {why, std::nullopt, 0, nullptr, none}; }
  static Entry_outcome refused_for(Refusal why) { return {refused, std::nullopt, 0, nullptr, why}; }
};

}  // namespace tabvox
