#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tabvox/profile_definition.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2
namespace tabvox {
struct Entry_outcome;
template <typename Element>
struct Parts_of_entry;
using Entry_parts = Parts_of_entry<tinyxml2::XMLElement>;
}  // namespace tabvox

// Catalogue identifiers; 0 is never a valid one.
enum EMU_ID : std::int32_t {
  EPSXE_205 = 1,
  EPSXE_202,
  EPSXE_200,
  EPSXE_1925,
  EPSXE_190,
  EPSXE_180,
  EPSXE_170,
  PSXFIN_113,
  NOPSX_DEB,
  NOPSX_TNY,
  PSXEVEN_019,
  DUCKSTATION,
  MEDNAFEN_1213,
  PCSXR_PGXP,
  PCSX_DEB_VER2,
  PCSX_DEB_VER1,
  DESMUME_0911_X64,
  MELONDS_093,
  DUCKSTATION_RAM,
};

// The catalogue's last id; users' profiles count on from the next one.
inline constexpr EMU_ID last_catalogue_id = DUCKSTATION_RAM;

namespace tabvox {

// The any-profiles, one for each console: their tables find console memory themselves. No
// catalogue row or user profile has their id; "any" is their key whatever their console.
inline constexpr EMU_ID any_id = static_cast<EMU_ID>(0);
inline constexpr const char* any_key = "any";
// What pickers show for them.
inline constexpr const char* any_name = "Any emulator";
inline constexpr const char* any_version = "(the table finds console memory itself)";

}  // namespace tabvox

// OTHER_CONSOLE: a console a user profile names itself; get_console_name() tells which.
enum CONSOLE : std::int32_t { PSX = 0, NDS = 1, OTHER_CONSOLE = 2 };

// Conversions test for RELATIVE only; any other value means static output.
enum MODE : std::int32_t { STATIC = 0, RELATIVE = 1 };

// One emulator build: where it keeps the console's memory and the pointer expression that
// reaches it. The target profile's class decides how a cheat-table entry is rewritten.
class Emulator {
 public:
  Emulator(EMU_ID id, const std::string& version, std::uint64_t address, const std::string& offset,
           CONSOLE console, const std::string& name);
  Emulator(EMU_ID id, const std::string& version, std::uint64_t address, const std::string& offset,
           CONSOLE console, const std::string& name, std::uint64_t module_base);
  // Any profile, built-in or from a profiles file. The definition's fields are taken as valid.
  Emulator(EMU_ID id, const tabvox::Profile_definition& definition);
  virtual ~Emulator();

  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // Rewrites one CheatEntry for this (target) profile; `source` is the profile the table was made for.
  // Throws, with the entry left as it was, when the entry cannot be converted.
  tabvox::Entry_outcome convert(tinyxml2::XMLElement* entry, Emulator* source, MODE mode);
  // The same for an entry whose parts a walk has found already.
  virtual tabvox::Entry_outcome rewrite(const tabvox::Entry_parts& entry, Emulator* source, MODE mode) = 0;

  // A new profile for `id`, owned by the caller. Throws std::string("Emulator not found").
  static Emulator* get_instance(EMU_ID id);

  // The entry's position inside console memory, from an address text written for `source`.
  // Every +N/-N term after the first number is summed when the part before the first '+' is a
  // module name or a hexadecimal number; a number there makes the address absolute.
  static std::int64_t get_raw_code(const std::string& text, Emulator* source);

  EMU_ID get_id() const { return id; }
  const std::string& get_sid() const { return sid; }
  // The short name the command line, the window and the browser page know the profile by.
  const std::string& get_key() const { return key; }
  const std::string& get_name() const { return name; }
  const std::string& get_version() const { return version; }
  // "ePSXe 2.0.5": how pickers and messages name the profile.
  std::string get_label() const { return name + " " + version; }
  std::uint64_t get_address() const { return address; }
  const std::string& get_offset() const { return offset; }
  CONSOLE get_console() const { return console; }
  // "PSX", "NDS" or the console name a user profile gives.
  const std::string& get_console_name() const { return console_name; }
  // Tables can be converted only between profiles of the same console.
  bool same_console(const Emulator& other) const { return console_name == other.console_name; }
  // Size of the emulated console's memory: raw codes from 0 up to it name a place inside it.
  std::uint64_t get_memory_size() const { return memory_size; }
  // Where the executable module is loaded; static-address profiles only. Written out when the
  // profiles are printed in the profiles file's format.
  std::optional<std::uint64_t> get_module_base() const { return module_base; }
  // Console memory at a fixed address in the emulator's process: entries can be written static.
  virtual bool is_static() const = 0;
  // The any kind: its tables find console memory themselves, in every emulator of its console.
  virtual bool finds_console_memory() const { return false; }
  // The rewrite of a pointer entry takes its first Offset as the raw code and never reads its
  // Address: a rewrite to static addresses does.
  virtual bool reads_first_offset(MODE mode) const { return is_static() && mode != RELATIVE; }

  // Steps on the whole table around the walk over its entries. Before the walk, a profile removes
  // what only tables made for it hold, as the source and as the target (so that what it adds is
  // not there twice); as the target, after the walk, it adds what its tables need. The profiles
  // of one emulator build have nothing to do.
  virtual void remove_own_entries(tinyxml2::XMLDocument& document) const;
  virtual void add_own_entries(tinyxml2::XMLDocument& document) const;

 private:
  EMU_ID id;
  std::string sid;
  std::string key;
  std::string name;
  std::string version;
  std::uint64_t address;
  std::string offset;
  CONSOLE console;
  std::string console_name;
  std::uint64_t memory_size;
  std::optional<std::uint64_t> module_base;  // relative-address profiles have none
};

// Console memory at a fixed address: entries can be written static or relative.
class Static_emulator : public Emulator {
 public:
  using Emulator::Emulator;
  tabvox::Entry_outcome rewrite(const tabvox::Entry_parts& entry, Emulator* source, MODE mode) override;
  bool is_static() const override { return true; }
};

// Console memory reached only through a pointer: entries are always written relative.
class Relative_emulator : public Emulator {
 public:
  Relative_emulator(EMU_ID id, const std::string& version, std::uint64_t address, const std::string& offset,
                    CONSOLE console, const std::string& name)
      : Emulator(id, version, address, offset, console, name) {}
  Relative_emulator(EMU_ID id, const tabvox::Profile_definition& definition) : Emulator(id, definition) {}
  tabvox::Entry_outcome rewrite(const tabvox::Entry_parts& entry, Emulator* source, MODE mode) override;
  bool is_static() const override { return false; }
};

// Validating conversion of a plain number. Throws std::string("Emulator ID not found").
EMU_ID get_emu_id(signed char value);

namespace tabvox {

// The catalogue row's key ("epsxe205" for EPSXE_205); empty for an id without a row.
std::string catalogue_key(EMU_ID id);

// A Static_emulator when the definition has a fixed address, a Relative_emulator otherwise.
Emulator* make_profile(EMU_ID id, const Profile_definition& definition);

}  // namespace tabvox
