/*
 * Checks the emulator profile catalogue against a table of expected rows. Each id's profile must
 * report its row's name, version, console, address and pointer expression, and must be a
 * Static_emulator exactly when the row has a fixed address. Console memory must be sized by
 * console. Further tests check that ids outside the catalogue are refused with a thrown
 * std::string rather than an exception object, that every request allocates a fresh profile, and
 * that the full list comes back in id order. Profiles from get_instance and get_all_emulator are
 * raw pointers that the test deletes itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "convert/base_manager.h"
#include "tabvox/emulator.h"
#include "xml_support.h"

namespace {

using tabvox::test::profile;

// One expected profile. Every row with fixed_address false has 0 for both address and module_base.
struct Row {
  EMU_ID id;
  // True where the profile must be a Static_emulator and is_static() must say so.
  bool fixed_address;
  const char* name;
  const char* version;
  CONSOLE console;
  // Where console memory begins in the emulator's process, as get_address() must return it.
  std::uint64_t address;
  std::uint64_t module_base;  // 0 for profiles without one
  // The pointer expression get_offset() must return: a quoted executable plus a hex offset, or the
  // bare name RAM for the last row.
  const char* offset;
};

const Row rows[] = {
    {EPSXE_205, true, "ePSXe", "2.0.5", PSX, 0xD12020, 0x290000, R"("ePSXe.exe"+4E8E8)"},
    {EPSXE_202, true, "ePSXe", "2.0.2", PSX, 0x935140, 0x1280000, R"("ePSXe.exe"+34128)"},
    {EPSXE_200, true, "ePSXe", "2.0.0", PSX, 0xB8A020, 0xB0000, R"("ePSXe.exe"+32378)"},
    {EPSXE_1925, true, "ePSXe", "1.9.25", PSX, 0xA8B6A0, 0x400000, R"("ePSXe.exe"+1AAB8)"},
    {EPSXE_190, true, "ePSXe", "1.9.0", PSX, 0xA579A0, 0x400000, R"("ePSXe.exe"+19D48)"},
    {EPSXE_180, true, "ePSXe", "1.8.0", PSX, 0xA52EA0, 0x400000, R"("ePSXe.exe"+196B8)"},
    {EPSXE_170, true, "ePSXe", "1.7.0", PSX, 0x94C020, 0x400000, R"("ePSXe.exe"+19398)"},
    {PSXFIN_113, false, "psxfin", "1.13", PSX, 0, 0, R"("psxfin.exe"+171A5C)"},
    {NOPSX_DEB, false, "NO$PSX deb", "2.0", PSX, 0, 0, R"("NO$PSX.EXE"+91C80)"},
    {NOPSX_TNY, false, "NO$PSX tny", "2.0", PSX, 0, 0, R"("NO$PSX.EXE"+72E74)"},
    {PSXEVEN_019, false, "PSXeven", "0.19", PSX, 0, 0, R"("PSXeven_v0.19.EXE"+A00F4)"},
    {DUCKSTATION, false, "Duckstation", "0.1-4743-g8864b48c", PSX, 0, 0,
     R"("duckstation-qt-x64-ReleaseLTCG.exe"+6D16D8)"},
    {MEDNAFEN_1213, true, "Mednafen", "1.21.3", PSX, 0x24D4080, 0x400000, R"("mednafen.exe"+15AF44)"},
    {PCSXR_PGXP, false, "pcsxr-pgxp", "0.0", PSX, 0, 0, R"("pcsxr-pgxp.exe"+D8BD8)"},
    {PCSX_DEB_VER2, false, "pcsx", "1.5 deb Ver2", PSX, 0, 0, R"("pcsx.exe"+C8E08)"},
    {PCSX_DEB_VER1, false, "pcsx", "1.5 deb Ver1", PSX, 0, 0, R"("pcsx.exe"+33DF68)"},
    {DESMUME_0911_X64, true, "DeSmuME", "0.9.11_x64", NDS, 0x145411250, 0x140000000,
     R"("DeSmuME_0.9.11_x64.exe"+44A828)"},
    {MELONDS_093, false, "melonDS", "0.9.3", NDS, 0, 0, R"("melonDS.exe"+1BBB148)"},
    {DUCKSTATION_RAM, false, "Duckstation", "0.1-5029 and later (exported RAM)", PSX, 0, 0, "RAM"},
};

// Lets gtest show a failing parameter as its name and version.
std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name << ' ' << row.version; }

class CatalogueRow : public testing::TestWithParam<Row> {};

TEST_P(CatalogueRow, BuildsTheRowsProfile) {
  const Row& row = GetParam();
  const auto emulator = profile(row.id);
  EXPECT_EQ(emulator->get_id(), row.id);
  // The string id must be the numeric id written in decimal.
  EXPECT_EQ(emulator->get_sid(), std::to_string(static_cast<int>(row.id)));
  EXPECT_EQ(emulator->get_name(), row.name);
  EXPECT_EQ(emulator->get_version(), row.version);
  EXPECT_EQ(emulator->get_console(), row.console);
  EXPECT_EQ(emulator->get_address(), row.address);
  EXPECT_EQ(emulator->get_offset(), row.offset);
  // Exactly one of the two subclass casts may succeed, so fixed_address decides the class as well
  // as is_static().
  EXPECT_EQ(dynamic_cast<Static_emulator*>(emulator.get()) != nullptr, row.fixed_address);
  EXPECT_EQ(dynamic_cast<Relative_emulator*>(emulator.get()) != nullptr, !row.fixed_address);
  EXPECT_EQ(emulator->is_static(), row.fixed_address);
  // NDS profiles size console memory at 0x400000 bytes, and every other row at 0x200000.
  EXPECT_EQ(emulator->get_memory_size(), row.console == NDS ? 0x400000u : 0x200000u);
  if (row.fixed_address) {
    // A module-relative "+0" lands on the module base itself.
    const auto raw = Emulator::get_raw_code("+0", emulator.get());
    // The sum wraps modulo 2^64. For ePSXe 2.0.5, raw must be 0x290000 - 0xD12020, a negative
    // distance from console memory back down to the module.
    EXPECT_EQ(static_cast<std::uint64_t>(raw) + row.address, row.module_base);
  }
}

// Names each instance "id" plus the numeric id, so a failure points at the profile by number.
INSTANTIATE_TEST_SUITE_P(AllProfiles, CatalogueRow, testing::ValuesIn(rows),
                         [](const auto& info) { return "id" + std::to_string(static_cast<int>(info.param.id)); });

TEST(Catalogue, UnknownIdentifiersAreRefusedWithAPlainString) {
  // 0 and 20 lie just outside the valid ids 1 to 19, while -1 and 1000 lie farther out.
  for (int id : {0, 20, -1, 1000}) {
    try {
      // If an id is wrongly accepted, delete frees the returned profile, so the failure is
      // reported without leaking.
      delete Emulator::get_instance(static_cast<EMU_ID>(id));
      ADD_FAILURE() << "get_instance accepted " << id;
    } catch (const std::string& message) {
      EXPECT_EQ(message, "Emulator not found");
    }
  }
}

TEST(Catalogue, EveryRequestBuildsANewProfile) {
  const auto first = profile(EPSXE_205);
  const auto second = profile(EPSXE_205);
  // Two requests for one id give two separate objects that carry the same pointer expression.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->get_offset(), second->get_offset());
}

TEST(Catalogue, GetEmuIdValidatesTheRange) {
  EXPECT_EQ(get_emu_id(1), EPSXE_205);
  EXPECT_EQ(get_emu_id(18), MELONDS_093);
  EXPECT_EQ(get_emu_id(19), DUCKSTATION_RAM);
  // The signed char loop reaches both ends of its range, 127 and -128, besides the neighbours 0
  // and 20.
  for (signed char value : {0, 20, 127, -1, -128}) {
    try {
      get_emu_id(value);
      ADD_FAILURE() << "get_emu_id accepted " << int{value};
    } catch (const std::string& message) {
      EXPECT_EQ(message, "Emulator ID not found");
    }
  }
}

TEST(Catalogue, AllEmulatorsComeInIdentifierOrderAndAreDistinct) {
  const std::vector<Emulator*> first = Base_manager::get_all_emulator();
  const std::vector<Emulator*> second = Base_manager::get_all_emulator();
  std::set<Emulator*> distinct;
  for (const auto* all : {&first, &second}) {
    // Each call must give 19 profiles whose ids run 1 to 19 in position order.
    ASSERT_EQ(all->size(), 19u);
    for (std::size_t k = 0; k < all->size(); ++k) {
      EXPECT_EQ((*all)[k]->get_id(), static_cast<EMU_ID>(k + 1));
      distinct.insert((*all)[k]);
    }
  }
  // 38 distinct pointers across both calls show that the second call allocated its own objects
  // instead of returning the first call's.
  EXPECT_EQ(distinct.size(), 38u);
  for (const auto* all : {&first, &second}) {
    // The caller owns every returned profile, so both lists are freed here.
    for (Emulator* emulator : *all) delete emulator;
  }
}

}  // namespace
