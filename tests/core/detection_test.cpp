// Telling which profile a table was made for: each profile's score, ties and their breaking,
// and which entries take part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "detect/detection.h"
#include "tabvox/profile_list.h"
#include "xml_support.h"

namespace {

using tabvox::Profile_definition;
using tabvox::Profile_list;

// An entry holding only an Address, which detection reads as a plain place.
std::string plain(const std::string& address) { return "<CheatEntry><Address>" + address + "</Address></CheatEntry>"; }

// An entry with one Offset, 100, which makes it a pointer entry judged by its Address against each
// profile's pointer. An exact expression picks that profile alone, while the same executable with
// another offset fits every build of it.
std::string pointer(const std::string& address) {
  return "<CheatEntry><Address>" + address + "</Address><Offsets><Offset>100</Offset></Offsets></CheatEntry>";
}

// A group has no Address of its own, so only its children take part; an empty group adds nothing
// to the count.
std::string group(const std::string& children) {
  return "<CheatEntry><Description>group</Description><CheatEntries>" + children + "</CheatEntries></CheatEntry>";
}

// One user-defined GBA profile added to the built-in ones. Console memory at 0x2000000 with
// 0x40000 bytes makes 0x203FFFF its last place and 0x2040000 the first place past it.
std::vector<Profile_definition> user_definitions() {
  Profile_definition gba;
  gba.key = "mgba";
  gba.name = "mGBA";
  gba.version = "0.10";
  gba.console = "GBA";
  gba.fixed_address = true;
  gba.address = 0x2000000;
  gba.module_base = 0x400000;
  gba.pointer = R"("mGBA.exe"+1000)";
  gba.memory_size = 0x40000;
  return {gba};
}

// score counts the entries that fit the best profiles, while entries_taking_part counts every
// entry detection looked at, whether it fits or not.
struct Case {
  const char* name;
  std::string entries;
  std::vector<std::string> best;  // keys in id order
  std::size_t score;
  std::size_t entries_taking_part;
  bool with_any = false;  // the candidates are every profile and the any-profile, as --detect has them
};

// gtest prints a parameter through PrintTo; only the case name is shown.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Detection : public testing::TestWithParam<Case> {};

TEST_P(Detection, FindsTheBestProfiles) {
  const Case& c = GetParam();
  // The list holds the built-in profiles plus the user's mgba.
  const Profile_list list(user_definitions());
  auto document = tabvox::test::parse("<CheatTable><CheatEntries>" + c.entries + "</CheatEntries></CheatTable>");
  // With with_any, the candidates also hold the any-profile, whose key is "any".
  const std::vector<Emulator*> candidates = c.with_any ? list.detection_candidates() : list.all();
  const tabvox::Detection detection = tabvox::detect_emulator(*document, candidates);

  // Keys are kept in detection.best's order. For example, 0094C120 lies inside both 1.7.0's range
  // 94C020..B4C020 and 2.0.2's range 935140..B35140, so both win with score 1, and 2.0.2 comes
  // first.
  std::vector<std::string> best;
  for (const Emulator* profile : detection.best) best.push_back(profile->get_key());
  EXPECT_EQ(best, c.best);
  EXPECT_EQ(detection.score, c.score);
  EXPECT_EQ(detection.entries, c.entries_taking_part);
  // scores runs parallel to candidates, one score per profile, and each best profile's score must
  // equal the winning score.
  ASSERT_EQ(detection.scores.size(), candidates.size());
  for (const Emulator* profile : detection.best) {
    const auto at = std::find(candidates.begin(), candidates.end(), profile) - candidates.begin();
    EXPECT_EQ(detection.scores[static_cast<std::size_t>(at)], c.score);
  }
}

// Every relative PSX and NDS profile key, in id order. Each reads a plain address as a distance
// into console memory, so a small number like 00001000 fits all of them, while fixed-address
// builds and mgba need addresses inside their own ranges.
const std::vector<std::string> relative_psx_and_nds = {"psxfin",     "nopsx-deb", "nopsx-tny", "psxeven",
                                                       "duckstation", "pcsxr-pgxp", "pcsx-ver2", "pcsx-ver1",
                                                       "melonds",     "duckstation-ram"};

// ePSXe 1.7.0 keeps console memory at 94C020..B4C020; 2.0.2 at 935140..B35140; 1.8.0 from A52EA0.
INSTANTIATE_TEST_SUITE_P(
    SmallTables, Detection,
    testing::Values(
        Case{"PlainAddressesInsideOneBuildsMemory", plain("0094C120") + group(plain("00B3C020")), {"epsxe170"}, 2, 2},
        Case{"ATieIsNamedInIdOrder", plain("0094C120"), {"epsxe202", "epsxe170"}, 1, 1},
        Case{"ModuleRelativeReadAgainstEachModuleBase", plain(R"("ePSXe.exe"+54C120)"), {"epsxe170"}, 1, 1},
        Case{"AddressJustBelowConsoleMemoryDoesNotFit", plain("0094C01F"), {"epsxe202"}, 1, 1},
        Case{"FirstAndLastPlaceOfConsoleMemoryFit", plain("0094C020") + plain("00B4C01F"), {"epsxe170"}, 2, 2},
        Case{"PointerWithTheExactExpressionBreaksTheTie", pointer(R"("ePSXe.exe"+19398)"), {"epsxe170"}, 1, 1},
        Case{"PointerOfAnotherOffsetLeavesEveryBuildOfTheExecutable", pointer(R"("ePSXe.exe"+12345)"),
             {"epsxe205", "epsxe202", "epsxe200", "epsxe1925", "epsxe190", "epsxe180", "epsxe170"}, 1, 1},
        Case{"ExecutableComparedWithoutCaseBlanksOrQuotes", pointer(R"( PSXFIN.EXE +10)"), {"psxfin"}, 1, 1},
        Case{"ExportedSymbolPointer", pointer("RAM") + pointer("RAM"), {"duckstation-ram"}, 2, 2},
        Case{"SmallNumbersFitEveryRelativeProfile", plain("00001000"), relative_psx_and_nds, 1, 1},
        Case{"AnotherConsolesMemorySize", plain("0203FFFF"), {"mgba"}, 1, 1},
        Case{"PastAnotherConsolesMemorySize", plain("02040000"), {}, 0, 1},
        Case{"ParentRelativeAndSymbolEntriesTakeNoPart",
             plain("0094C120") + plain("+10") + plain("-8") + plain("baseRAMAddr+100"), {"epsxe202", "epsxe170"}, 1,
             1},
        Case{"ScriptEntriesTakeNoPart",
             plain("0094C120") +
                 "<CheatEntry><Address>00000000</Address><VariableType>Auto Assembler Script</VariableType></CheatEntry>",
             {"epsxe202", "epsxe170"}, 1, 1},
        Case{"UnreadableAddressTakesPartAndFitsNone", plain("0094C120") + plain("?zz") + plain(""),
             {"epsxe202", "epsxe170"}, 1, 3},
        Case{"EveryPointerEntryTakesPart", plain("0094C120") + pointer("other.exe+10") + pointer("+4"),
             {"epsxe202", "epsxe170"}, 1, 3},
        Case{"NothingFits", plain("12345678") + pointer(R"("game.exe"+10)") + group(""), {}, 0, 2},
        Case{"EmptyTable", "", {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A table for any emulator: its entries are written against consoleRAM, whatever the letter case.
INSTANTIATE_TEST_SUITE_P(
    AnyTables, Detection,
    testing::Values(
        Case{"ConsoleRamEntriesFitAny",
             plain("consoleRAM+100") + plain("CONSOLERAM-4") + plain("consoleram") + plain("0094C120"), {"any"}, 3, 4,
             true},
        Case{"TheyTakePartWithoutTheAnyProfile", plain("consoleRAM+100") + plain("0094C120"), {"epsxe202", "epsxe170"},
             1, 2},
        Case{"OtherSymbolsAndPointersDoNotFitAny",
             plain("consoleRAM2+100") + plain("+10") + pointer("consoleRAM") + plain("0094C120"),
             {"epsxe202", "epsxe170"}, 1, 2, true},
        Case{"EveryProfileOfATieStillNamed", plain("consoleRAM+100") + plain("0094C120"),
             {"epsxe202", "epsxe170", "any"}, 1, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
