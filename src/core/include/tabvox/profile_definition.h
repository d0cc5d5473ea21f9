#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tabvox {

// The fields of one emulator profile as a user writes them down; the catalogue's rows and the
// profiles file both turn into profiles through it.
struct Profile_definition {
  std::string key;      // unique among all profiles: lower-case letters, digits and '-'
  std::string name;
  std::string version;
  std::string console;  // "PSX", "NDS" or another console's name
  bool fixed_address = false;  // a static-address profile; otherwise a relative-address one
  std::uint64_t address = 0;   // static only: where console memory starts in the emulator's process
  std::optional<std::uint64_t> module_base;  // static only: where its executable module is loaded
  std::string pointer;         // the pointer expression, written into Address texts as it is
  std::uint64_t memory_size = 0;  // another console's memory size; PSX and NDS have their own
};

inline constexpr const char* psx_console_name = "PSX";
inline constexpr const char* nds_console_name = "NDS";

// The size of PSX or NDS memory; 0 for any other console name.
std::uint64_t known_console_memory_size(const std::string& console);

}  // namespace tabvox
