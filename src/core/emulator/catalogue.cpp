/*
 * Holds the built-in emulator profiles as a constant table and creates profiles from it by id. Row
 * n-1 belongs to id n, so lookups index the array directly, and a static_assert ties the row count
 * to last_catalogue_id. get_instance turns a row into a Profile_definition and hands it to
 * make_profile, which picks the static or relative kind from the row's fixed_address flag.
 * catalogue_key and get_emu_id share the same bounds check. catalogue_key returns an empty key for
 * an id out of range, while get_emu_id throws a string.
 */
#include <cstdint>
#include <iterator>

#include "tabvox/emulator.h"

namespace {

// address and module_base are used only for fixed-address rows; the other rows carry 0 in both.
struct Catalogue_row {
  EMU_ID id;
  const char* key;
  bool fixed_address;  // Static_emulator when true, Relative_emulator otherwise
  const char* name;
  const char* version;
  CONSOLE console;
  std::uint64_t address;
  std::uint64_t module_base;
  const char* offset;
};

// Rows must follow the EMU_ID values starting at 1. A lookup uses the id minus one and never
// compares row.id with the id it was asked for. The assert below checks the row count only.
constexpr Catalogue_row catalogue[] = {
    {EPSXE_205, "epsxe205", true, "ePSXe", "2.0.5", PSX, 0xD12020, 0x290000, R"("ePSXe.exe"+4E8E8)"},
    {EPSXE_202, "epsxe202", true, "ePSXe", "2.0.2", PSX, 0x935140, 0x1280000, R"("ePSXe.exe"+34128)"},
    {EPSXE_200, "epsxe200", true, "ePSXe", "2.0.0", PSX, 0xB8A020, 0xB0000, R"("ePSXe.exe"+32378)"},
    {EPSXE_1925, "epsxe1925", true, "ePSXe", "1.9.25", PSX, 0xA8B6A0, 0x400000, R"("ePSXe.exe"+1AAB8)"},
    {EPSXE_190, "epsxe190", true, "ePSXe", "1.9.0", PSX, 0xA579A0, 0x400000, R"("ePSXe.exe"+19D48)"},
    {EPSXE_180, "epsxe180", true, "ePSXe", "1.8.0", PSX, 0xA52EA0, 0x400000, R"("ePSXe.exe"+196B8)"},
    {EPSXE_170, "epsxe170", true, "ePSXe", "1.7.0", PSX, 0x94C020, 0x400000, R"("ePSXe.exe"+19398)"},
    {PSXFIN_113, "psxfin", false, "psxfin", "1.13", PSX, 0, 0, R"("psxfin.exe"+171A5C)"},
    {NOPSX_DEB, "nopsx-deb", false, "NO$PSX deb", "2.0", PSX, 0, 0, R"("NO$PSX.EXE"+91C80)"},
    {NOPSX_TNY, "nopsx-tny", false, "NO$PSX tny", "2.0", PSX, 0, 0, R"("NO$PSX.EXE"+72E74)"},
    {PSXEVEN_019, "psxeven", false, "PSXeven", "0.19", PSX, 0, 0, R"("PSXeven_v0.19.EXE"+A00F4)"},
    {DUCKSTATION, "duckstation", false, "Duckstation", "0.1-4743-g8864b48c", PSX, 0, 0,
     R"("duckstation-qt-x64-ReleaseLTCG.exe"+6D16D8)"},
    {MEDNAFEN_1213, "mednafen", true, "Mednafen", "1.21.3", PSX, 0x24D4080, 0x400000, R"("mednafen.exe"+15AF44)"},
    {PCSXR_PGXP, "pcsxr-pgxp", false, "pcsxr-pgxp", "0.0", PSX, 0, 0, R"("pcsxr-pgxp.exe"+D8BD8)"},
    {PCSX_DEB_VER2, "pcsx-ver2", false, "pcsx", "1.5 deb Ver2", PSX, 0, 0, R"("pcsx.exe"+C8E08)"},
    {PCSX_DEB_VER1, "pcsx-ver1", false, "pcsx", "1.5 deb Ver1", PSX, 0, 0, R"("pcsx.exe"+33DF68)"},
    {DESMUME_0911_X64, "desmume", true, "DeSmuME", "0.9.11_x64", NDS, 0x145411250, 0x140000000,
     R"("DeSmuME_0.9.11_x64.exe"+44A828)"},
    {MELONDS_093, "melonds", false, "melonDS", "0.9.3", NDS, 0, 0, R"("melonDS.exe"+1BBB148)"},
    // Every Duckstation since mid-2022 exports RAM, the pointer to console memory; the memory
    // editor resolves the bare name to that export, whatever the executable is called.
    {DUCKSTATION_RAM, "duckstation-ram", false, "Duckstation", "0.1-5029 and later (exported RAM)", PSX, 0, 0, "RAM"},
};

constexpr std::uint32_t catalogue_size = std::size(catalogue);
static_assert(catalogue_size == last_catalogue_id, "one catalogue row for every built-in id");

// The profile's fields from its row, read once.
tabvox::Profile_definition definition_of(const Catalogue_row& row) {
  tabvox::Profile_definition definition;
  definition.key = row.key;
  definition.name = row.name;
  definition.version = row.version;
  definition.console = row.console == NDS ? tabvox::nds_console_name : tabvox::psx_console_name;
  definition.fixed_address = row.fixed_address;
  // Relative rows leave address and module_base as the definition's defaults.
  if (row.fixed_address) {
    definition.address = row.address;
    definition.module_base = row.module_base;
  }
  definition.pointer = row.offset;
  return definition;
}

}  // namespace

Emulator* Emulator::get_instance(EMU_ID id) {
  const auto number = static_cast<std::uint32_t>(id);
  // Id 0 and any id past the last row are rejected by throwing a std::string, not an exception
  // object, so callers must catch std::string.
  if (number == 0 || number > catalogue_size) throw std::string("Emulator not found");
  const Catalogue_row& row = catalogue[number - 1];
  // Each call allocates a new profile through make_profile.
  return tabvox::make_profile(row.id, definition_of(row));
}

std::string tabvox::catalogue_key(EMU_ID id) {
  const auto number = static_cast<std::uint32_t>(id);
  if (number == 0 || number > catalogue_size) return {};
  return catalogue[number - 1].key;
}

EMU_ID get_emu_id(signed char value) {
  // The signed char is read as unsigned, so a negative value such as -1 becomes 255 and fails the
  // range check instead of becoming a negative index.
  const auto number = static_cast<unsigned char>(value);
  if (number == 0 || number > catalogue_size) throw std::string("Emulator ID not found");
  return static_cast<EMU_ID>(number);
}
