// The list of every profile: the catalogue, then user profiles, found by id or key, and user
// profiles converting exactly like built-ins of their kind.
#include <gtest/gtest.h>

#include <stdexcept>

#include "any/any_emulator.h"
#include "convert/base_manager.h"
#include "tabvox/profile_list.h"
#include "xml_support.h"

namespace {

using tabvox::Profile_definition;
using tabvox::Profile_list;
using tabvox::test::compact;
using tabvox::test::first_entry;
using tabvox::test::parse;
using tabvox::test::table_with_entry;

// A user profile that reaches memory through its pointer text. fixed_address is not set here, and
// duckstation-mine below shows that such a profile is not static.
Profile_definition relative_profile(const std::string& key, const std::string& console, const std::string& pointer) {
  Profile_definition definition;
  definition.key = key;
  definition.name = "User " + key;
  definition.version = "1";
  definition.console = console;
  definition.pointer = pointer;
  return definition;
}

// Adds a fixed emulated address and the module base that module-relative addresses such as
// "ePSXe.exe"+4E8E8 are read against.
Profile_definition static_profile(const std::string& key, const std::string& console, std::uint64_t address,
                                  std::uint64_t module_base, const std::string& pointer) {
  Profile_definition definition = relative_profile(key, console, pointer);
  definition.fixed_address = true;
  definition.address = address;
  definition.module_base = module_base;
  return definition;
}

// Two PSX profiles (one like ePSXe 2.0.5, one through the exported RAM pointer) and two of a
// console the catalogue does not know.
const std::vector<Profile_definition> user_profiles = {
    static_profile("epsxe-copy", "PSX", 0xD12020, 0x290000, R"("ePSXe.exe"+4E8E8)"),
    relative_profile("duckstation-mine", "PSX", "RAM"),
    [] {
      // The GBA profiles set memory_size themselves; duckstation-mine shows that a PSX user
      // profile gets 0x200000 without setting it.
      Profile_definition gba = static_profile("mgba", "GBA", 0x2000000, 0x400000, R"("mGBA.exe"+1000)");
      gba.memory_size = 0x40000;
      return gba;
    }(),
    [] {
      Profile_definition gba = relative_profile("vba", "GBA", R"("VBA.exe"+2000)");
      gba.memory_size = 0x40000;
      return gba;
    }(),
};

TEST(ProfileList, HoldsTheCatalogueThenTheUserProfilesWithTheNextIds) {
  const Profile_list list(user_profiles);
  // The catalogue holds 19 profiles with ids 1 to 19, so the four user profiles take ids 20 to 23
  // in the order given; the sid is the id as text.
  ASSERT_EQ(list.all().size(), 23u);
  for (std::size_t k = 0; k < list.all().size(); ++k) EXPECT_EQ(list.all()[k]->get_id(), static_cast<EMU_ID>(k + 1));
  EXPECT_EQ(list.all()[0]->get_key(), "epsxe205");
  EXPECT_EQ(list.all()[18]->get_key(), "duckstation-ram");
  EXPECT_EQ(list.all()[19]->get_key(), "epsxe-copy");
  EXPECT_EQ(list.all()[19]->get_sid(), "20");
  ASSERT_EQ(list.user_profiles().size(), 4u);
  EXPECT_EQ(list.user_profiles()[0], list.all()[19]);
  EXPECT_FALSE(tabvox::is_user_profile(*list.all()[18]));
  EXPECT_TRUE(tabvox::is_user_profile(*list.all()[19]));
  // A list built without user profiles holds only the catalogue.
  EXPECT_EQ(Profile_list().all().size(), 19u);
}

TEST(ProfileList, FindsAProfileByIdOrByKeyInAnyLetterCase) {
  const Profile_list list(user_profiles);
  struct Lookup {
    const char* name;
    const char* key;  // nullptr: nothing found
  };
  // Names made only of digits are read as ids, and any other name as a key compared without letter
  // case. 0, 24 (one past the last id), a number too large, an empty name, "1x", "-1", "any" and
  // "auto" all find nothing.
  for (const Lookup& lookup : {Lookup{"1", "epsxe205"}, Lookup{"19", "duckstation-ram"}, Lookup{"21", "duckstation-mine"},
                               Lookup{"epsxe205", "epsxe205"}, Lookup{"NOPSX-DEB", "nopsx-deb"},
                               Lookup{"Duckstation-RAM", "duckstation-ram"}, Lookup{"0", nullptr},
                               Lookup{"24", nullptr}, Lookup{"any", nullptr}, Lookup{"99999999999", nullptr}, Lookup{"", nullptr},
                               Lookup{"1x", nullptr}, Lookup{"-1", nullptr}, Lookup{"auto", nullptr}}) {
    const Emulator* found = list.find(lookup.name);
    if (lookup.key == nullptr) {
      EXPECT_EQ(found, nullptr) << lookup.name;
    } else {
      ASSERT_NE(found, nullptr) << lookup.name;
      EXPECT_EQ(found->get_key(), lookup.key) << lookup.name;
    }
  }
}

// Each any-profile's finder knows every profile of its console, built-in and the user's, in id order.
TEST(ProfileList, HoldsOneAnyProfilePerConsole) {
  const Profile_list list(user_profiles);
  for (const char* console : {"PSX", "NDS", "GBA"}) {
    Emulator* any = list.any_for(console);
    ASSERT_NE(any, nullptr) << console;
    EXPECT_TRUE(tabvox::is_any_profile(*any));
    EXPECT_EQ(any->get_console_name(), console);
    // any_for hands out the same object on each call, since the list keeps it.
    EXPECT_EQ(list.any_for(console), any) << "the list owns it";
    std::vector<const Emulator*> same_console;
    for (const Emulator* profile : list.all()) {
      if (profile->get_console_name() == console) same_console.push_back(profile);
    }
    // The finder lists the profiles of its console in the order of all(), so the built-ins come
    // before the user's and ids rise.
    EXPECT_EQ(dynamic_cast<const tabvox::Any_emulator&>(*any).finder_profiles(), same_console);
    // The any-profile takes the memory size of the first profile of its console.
    EXPECT_EQ(any->get_memory_size(), same_console.front()->get_memory_size());
  }
  // A console with no profile has no any-profile, and find never returns an any-profile.
  EXPECT_EQ(list.any_for("N64"), nullptr);
  EXPECT_EQ(list.find("any"), nullptr);
}

// Candidates are all profiles followed by one any-profile. It is the one for the source's console
// (NDS for melonds), the PSX one when no source is given, and none when the source is itself an
// any-profile.
TEST(ProfileList, DetectionCandidatesHoldOneAnyProfile) {
  const Profile_list list(user_profiles);
  std::vector<Emulator*> expected = list.all();
  expected.push_back(list.any_for("NDS"));
  EXPECT_EQ(list.detection_candidates(list.find("melonds")), expected);
  expected.back() = list.any_for("PSX");
  EXPECT_EQ(list.detection_candidates(), expected);
  EXPECT_EQ(list.detection_candidates(list.any_for("GBA")), list.all()) << "a table is not converted from any to any";
}

TEST(ProfileList, RefusesAKeyThatIsTaken) {
  // Both a user key equal to a catalogue key and two equal user keys make the constructor throw.
  EXPECT_THROW(Profile_list({relative_profile("duckstation", "PSX", "RAM")}), std::invalid_argument);
  EXPECT_THROW(Profile_list({relative_profile("a", "PSX", "RAM"), relative_profile("a", "PSX", "RAM")}),
               std::invalid_argument);
}

TEST(ProfileList, UserProfilesAreOfTheirKindAndKnowTheirConsole) {
  const Profile_list list(user_profiles);
  const Emulator& copy = *list.find("epsxe-copy");
  const Emulator& ram = *list.find("duckstation-mine");
  const Emulator& mgba = *list.find("mgba");
  EXPECT_TRUE(copy.is_static());
  EXPECT_EQ(copy.get_module_base(), 0x290000u);
  EXPECT_FALSE(ram.is_static());
  EXPECT_FALSE(ram.get_module_base().has_value());
  EXPECT_EQ(ram.get_address(), 0u);
  EXPECT_EQ(ram.get_console(), PSX);
  EXPECT_EQ(ram.get_memory_size(), 0x200000u);
  // A console outside the catalogue is OTHER_CONSOLE for all such profiles, so same_console tells
  // them apart by name: mgba and vba match, while mgba and the PSX profile do not.
  EXPECT_EQ(mgba.get_console(), OTHER_CONSOLE);
  EXPECT_EQ(mgba.get_console_name(), "GBA");
  EXPECT_EQ(mgba.get_memory_size(), 0x40000u);
  EXPECT_TRUE(mgba.same_console(*list.find("vba")));
  EXPECT_FALSE(mgba.same_console(ram));
}

struct Conversion_case {
  const char* name;
  const char* source;
  const char* target;
  MODE mode;
  const char* before;  // the entry's children
  const char* after;
};

void PrintTo(const Conversion_case& c, std::ostream* out) { *out << c.name; }

class UserProfileConversion : public testing::TestWithParam<Conversion_case> {};

// Worked numbers for the cases below. Into epsxe-copy, whose RAM is at 0xD12020, 0x0094C120 from
// epsxe170 becomes 0xD12120, 0x100 into RAM. From epsxe-copy, "ePSXe.exe"+A82120 plus the module
// base 0x290000 gives 0xD12120, which is 0x94C120 for epsxe170. Into duckstation-mine the same
// 0x100 becomes the RAM pointer with offset 100. For GBA, 0x2000120 minus mgba's 0x2000000 gives
// offset 120 under the VBA pointer, and the reverse adds it back.
TEST_P(UserProfileConversion, RewritesLikeABuiltInOfItsKind) {
  const Conversion_case& c = GetParam();
  const Profile_list list(user_profiles);
  auto document = parse(table_with_entry(c.before));
  Base_manager(list.find(c.source), list.find(c.target), c.mode).convert(document.get());
  EXPECT_EQ(compact(*first_entry(*document)), std::string("<CheatEntry>") + c.after + "</CheatEntry>");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UserProfileConversion,
    testing::Values(
        Conversion_case{"IntoUserStaticAsIntoItsBuiltInTwin", "epsxe170", "epsxe-copy", STATIC,
                        "<Address>0094C120</Address>", "<Address>D12120</Address>"},
        Conversion_case{"FromUserStaticReadsModuleRelativeAgainstItsBase", "epsxe-copy", "epsxe170", STATIC,
                        R"(<Address>"ePSXe.exe"+A82120</Address>)", "<Address>94C120</Address>"},
        Conversion_case{"IntoUserRelativeWritesItsPointerExactly", "epsxe170", "duckstation-mine", RELATIVE,
                        "<Address>0094C120</Address>",
                        "<Address>RAM</Address><Offsets><Offset>100</Offset></Offsets>"},
        Conversion_case{"FromUserRelativePointerIntoBuiltInStatic", "duckstation-mine", "epsxe205", STATIC,
                        "<Address>RAM</Address><Offsets><Offset>100</Offset></Offsets>",
                        "<Address>D12120</Address>"},
        Conversion_case{"OtherConsoleStaticIntoRelative", "mgba", "vba", RELATIVE, "<Address>02000120</Address>",
                        R"(<Address>"VBA.exe"+2000</Address><Offsets><Offset>120</Offset></Offsets>)"},
        Conversion_case{"OtherConsoleRelativeIntoStatic", "vba", "mgba", STATIC,
                        R"(<Address>"VBA.exe"+2000</Address><Offsets><Offset>120</Offset></Offsets>)",
                        "<Address>2000120</Address>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The console check throws a std::string, not an exception class. Comparing the compact text
// before and after shows that no entry changed before the refusal.
TEST(UserProfileConversion, RefusesAnotherConsoleBeforeTouchingTheTable) {
  const Profile_list list(user_profiles);
  auto document = parse(table_with_entry("<Address>02000120</Address>"));
  const std::string before = compact(*document);
  try {
    Base_manager(list.find("mgba"), list.find("epsxe205"), STATIC).convert(document.get());
    FAIL() << "converted between consoles";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Unmatched Console Type");
  }
  EXPECT_EQ(compact(*document), before);
}

}  // namespace
