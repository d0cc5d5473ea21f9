// The profiles file: what each field becomes, every refusal with its place in the file, and
// printing profiles in the file's format so that they read back the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tabvox/profile_list.h"
#include "tabvox/profiles_file.h"

namespace {

using tabvox::Profile_definition;
// The profiles of a file the reader accepts; a refused one fails the test.
std::vector<Profile_definition> read_profiles_file(std::string_view file, const std::string& name) {
  // The refusal's text is streamed only when the check fails, so problem is dereferenced only when
  // it holds one.
  tabvox::Profiles_read read = tabvox::read_profiles_file(file, name);
  EXPECT_FALSE(read.problem) << read.problem->what;
  return read.profiles;
}

constexpr const char* duckstation_ram =
    "[[emulator]]\n"
    "key = \"duckstation-mine\"\n"
    "name = \"Duckstation\"\n"
    "version = \"0.1-5029 and later\"\n"
    "console = \"PSX\"\n"
    "kind = \"relative\"\n"
    "pointer = \"RAM\"\n";

std::string static_profile(const std::string& address_line) {
  return "[[emulator]]\nkey = \"epsxe-new\"\nname = \"ePSXe\"\nversion = \"2.1\"\nconsole = \"PSX\"\n"
         "kind = \"static\"\npointer = '\"ePSXe.exe\"+5A000'\n" +
         address_line + "\nmodule_base = 0x400000\n";
}

// The text of the refusal, or "accepted".
std::string refusal_of(const std::string& file, const std::string& name = "profiles.toml") {
  // A refused read must hand back no profiles and carry the name the caller gave, so both are
  // checked before the text is returned.
  const tabvox::Profiles_read read = tabvox::read_profiles_file(file, name);
  if (!read.problem) return "accepted";
  EXPECT_TRUE(read.profiles.empty());
  EXPECT_EQ(read.problem->file, name);
  return read.problem->what;
}

// The relative profile leaves fixed_address false, address 0 and module_base absent. The static
// one mixes number forms: hex integers for address and memory_size, and a hex text without prefix
// for module_base.
TEST(ProfilesFile, ReadsEveryFieldOfBothKindsInFileOrder) {
  const std::string file = std::string("# my emulators\n") + duckstation_ram +
                           "\n[[emulator]]\n"
                           "key = \"mgba-0-10\"\nname = \"mGBA\"\nversion = \"0.10\"\nconsole = \"GBA\"\n"
                           "kind = \"static\"\npointer = '\"mGBA.exe\"+1234'\n"
                           "address = 0x2000000\nmodule_base = \"140000000\"\nmemory_size = 0x40000\n";
  const std::vector<Profile_definition> read = read_profiles_file(file, "profiles.toml");
  ASSERT_EQ(read.size(), 2u);

  EXPECT_EQ(read[0].key, "duckstation-mine");
  EXPECT_EQ(read[0].name, "Duckstation");
  EXPECT_EQ(read[0].version, "0.1-5029 and later");
  EXPECT_EQ(read[0].console, "PSX");
  EXPECT_FALSE(read[0].fixed_address);
  EXPECT_EQ(read[0].pointer, "RAM");
  EXPECT_EQ(read[0].address, 0u);
  EXPECT_FALSE(read[0].module_base.has_value());

  EXPECT_EQ(read[1].key, "mgba-0-10");
  EXPECT_EQ(read[1].console, "GBA");
  EXPECT_TRUE(read[1].fixed_address);
  EXPECT_EQ(read[1].pointer, R"("mGBA.exe"+1234)") << "the pointer is kept exactly as given";
  EXPECT_EQ(read[1].address, 0x2000000u);
  // "140000000" is read as hexadecimal, not decimal.
  EXPECT_EQ(read[1].module_base, 0x140000000u);
  EXPECT_EQ(read[1].memory_size, 0x40000u);
}

TEST(ProfilesFile, TheShippedExampleReads) {
  // Binary mode hands the example's bytes, line ends included, to the reader unchanged.
  std::ifstream file(TABVOX_PROFILES_EXAMPLE, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  // Both user profiles of the example are then looked up through the list by their keys.
  const tabvox::Profile_list list(read_profiles_file(bytes.str(), "profiles.example.toml"));
  ASSERT_EQ(list.user_profiles().size(), 2u);
  EXPECT_EQ(list.find("psxfin-mybuild")->get_offset(), R"("psxfin.exe"+1B2C40)");
  EXPECT_TRUE(list.find("epsxe-mybuild")->is_static());
}

// XDG_CONFIG_HOME is used only when it is an absolute path; unset, empty or relative ("cfg") falls
// back to HOME plus "/.config". With HOME unset or empty the result is "", even when
// XDG_CONFIG_HOME is set.
TEST(ProfilesFile, DefaultPlaceFollowsTheEnvironment) {
#ifdef _WIN32
  GTEST_SKIP() << "the default place follows the XDG rules of POSIX desktops; on Windows a profiles file is named "
                  "with --profiles";
#endif
  struct Place {
    const char* xdg_config_home;
    const char* home;
    const char* path;
  };
  for (const Place& place : {Place{"/cfg", "/home/me", "/cfg/tabvox/profiles.toml"},
                             Place{nullptr, "/home/me", "/home/me/.config/tabvox/profiles.toml"},
                             Place{"", "/home/me", "/home/me/.config/tabvox/profiles.toml"},
                             Place{"cfg", "/home/me", "/home/me/.config/tabvox/profiles.toml"},
                             Place{"cfg", nullptr, ""}, Place{nullptr, "", ""}}) {
    // The message names the pair that failed, printing "(unset)" for a null pointer.
    EXPECT_EQ(tabvox::default_profiles_path(place.xdg_config_home, place.home), place.path)
        << (place.xdg_config_home ? place.xdg_config_home : "(unset)") << ", " << (place.home ? place.home : "(unset)");
  }
}

// An empty text, a file of comments only and an explicitly empty emulator array are all accepted
// with no profiles.
TEST(ProfilesFile, AnEmptyFileHoldsNoProfiles) {
  EXPECT_TRUE(read_profiles_file("", "profiles.toml").empty());
  EXPECT_TRUE(read_profiles_file("# nothing yet\n", "profiles.toml").empty());
  EXPECT_TRUE(read_profiles_file("emulator = []\n", "profiles.toml").empty());
}

struct Number_case {
  const char* name;
  const char* line;
  std::uint64_t value;
};

class ProfilesFileNumber : public testing::TestWithParam<Number_case> {};

// Each case changes only the address line of the static profile.
TEST_P(ProfilesFileNumber, ReadsTheAddress) {
  const std::vector<Profile_definition> read = read_profiles_file(static_profile(GetParam().line), "p.toml");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].address, GetParam().value);
}

// Every case but the last denotes 0xD12020: 13705248 is its decimal form, and text is hexadecimal
// with an optional 0x prefix in either case. Sixteen F's is the largest 64-bit value. The lambda
// names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Forms, ProfilesFileNumber,
    testing::Values(Number_case{"HexInteger", "address = 0xD12020", 0xD12020},
                    Number_case{"DecimalInteger", "address = 13705248", 0xD12020},
                    Number_case{"HexText", "address = \"D12020\"", 0xD12020},
                    Number_case{"HexTextWithPrefixAndLowerCase", "address = \"0xd12020\"", 0xD12020},
                    Number_case{"HexTextOfSixtyFourBits", "address = \"FFFFFFFFFFFFFFFF\"", 0xFFFFFFFFFFFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
  const char* name;
  std::string file;
  const char* message;  // the whole message, place included
};

// Lets a failing parameter be printed by its name rather than as raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class ProfilesFileRefusal : public testing::TestWithParam<Refusal> {};

// The whole message is compared, so file name, line, column and text must all match.
TEST_P(ProfilesFileRefusal, NamesTheFileTheLineTheColumnAndTheFault) {
  EXPECT_EQ(refusal_of(GetParam().file), GetParam().message);
}

// Only a whole line that starts with "field = " and follows a newline is replaced, so "key" never
// matches inside another name and later line numbers stay put. A field not found that way is
// appended as a new last line.
std::string with_line(const std::string& profile, const std::string& field, const std::string& line) {
  std::string text = profile;
  const std::size_t start = text.find("\n" + field + " = ");
  if (start == std::string::npos) return text + line + "\n";
  const std::size_t end = text.find('\n', start + 1);
  text.replace(start + 1, end - start - 1, line);
  return text;
}

// The field's line is removed with its newline, shifting later lines up by one; the field must be
// present, since start is not checked against npos.
std::string without_line(const std::string& profile, const std::string& field) {
  std::string text = profile;
  const std::size_t start = text.find("\n" + field + " = ");
  text.erase(start + 1, text.find('\n', start + 1) - start);
  return text;
}

const std::string ram = duckstation_ram;
const std::string fixed = static_profile("address = 0xD12020");
// GBA is a console that needs memory_size, which ram does not have.
const std::string gba = with_line(ram, "console", "console = \"GBA\"");

INSTANTIATE_TEST_SUITE_P(
    Faults, ProfilesFileRefusal,
    testing::Values(
        Refusal{"SyntaxError", "[[emulator]]\nkey = = \"x\"\n",
                "profiles.toml:2:7: Error while parsing value: could not determine value type"},
        Refusal{"MissingFieldAtItsProfilesHeader", "# first\n\n" + without_line(ram, "name"),
                "profiles.toml:3:1: missing field \"name\""},
        Refusal{"MissingFieldOfTheSecondProfile", ram + "\n" + without_line(fixed, "pointer"),
                "profiles.toml:9:1: missing field \"pointer\""},
        Refusal{"UnknownField", ram + "adress = 0x10\n", "profiles.toml:8:1: unknown field \"adress\""},
        // The misspelt field, not the missing one it leaves behind at the profile's header.
        Refusal{"MisspeltFieldBeforeTheFieldItLeavesMissing", with_line(ram, "kind", "kidn = \"relative\""),
                "profiles.toml:6:1: unknown field \"kidn\""},
        Refusal{"UnknownTopLevelField", "version = 2\n" + ram,
                "profiles.toml:1:1: unknown field \"version\": the file holds [[emulator]] tables"},
        Refusal{"EmulatorAsOneTable", "[emulator]\nkey = \"x\"\n",
                "profiles.toml:1:1: \"emulator\" must be written as [[emulator]] tables"},
        Refusal{"EmulatorListOfNumbers", "emulator = [1]\n",
                "profiles.toml:1:12: \"emulator\" must be written as [[emulator]] tables"},
        Refusal{"TextOfWrongType", with_line(ram, "version", "version = 2.0"),
                "profiles.toml:4:11: \"version\" must be a text in double quotes"},
        Refusal{"EmptyText", with_line(ram, "name", "name = \"\""), "profiles.toml:3:8: \"name\" must not be empty"},
        Refusal{"ControlCharacterInText", with_line(ram, "name", "name = \"Duck\\nstation\""),
                "profiles.toml:3:8: \"name\" must not hold control characters"},
        Refusal{"NumberOfWrongType", with_line(fixed, "address", "address = true"),
                "profiles.toml:8:11: \"address\" must be a number: an integer such as 0x1F00 or a text of "
                "hexadecimal digits"},
        Refusal{"TextThatIsNoNumber", with_line(fixed, "address", "address = \"D12G20\""),
                "profiles.toml:8:11: \"address\" must be a number: an integer such as 0x1F00 or a text of "
                "hexadecimal digits"},
        Refusal{"NegativeInteger", with_line(fixed, "address", "address = -16"),
                "profiles.toml:8:11: \"address\" must not be negative"},
        Refusal{"NegativeText", with_line(fixed, "address", "address = \"-10\""),
                "profiles.toml:8:11: \"address\" must not be negative"},
        Refusal{"TooLargeText", with_line(fixed, "address", "address = \"10000000000000000\""),
                "profiles.toml:8:11: \"address\" is too large: it must fit in 64 bits"},
        Refusal{"ZeroAddress", with_line(fixed, "address", "address = 0"),
                "profiles.toml:8:11: \"address\" must not be 0"},
        Refusal{"KeyWithUpperCase", with_line(ram, "key", "key = \"Duck\""),
                "profiles.toml:2:7: key \"Duck\" may hold only lower-case letters, digits and '-'"},
        Refusal{"KeyThatIsANumber", with_line(ram, "key", "key = \"19\""),
                "profiles.toml:2:7: key \"19\" is a number, and numbers name profiles by id: put a letter in it"},
        Refusal{"KeyAuto", with_line(ram, "key", "key = \"auto\""),
                "profiles.toml:2:7: key \"auto\" is taken: --from auto asks for the source to be detected"},
        Refusal{"KeyAny", with_line(ram, "key", "key = \"any\""),
                "profiles.toml:2:7: key \"any\" is taken: it names the table that finds console memory in any emulator"},
        Refusal{"KeyOfTheExportedRamProfile", with_line(ram, "key", "key = \"duckstation-ram\""),
                "profiles.toml:2:7: key \"duckstation-ram\" is already taken by the built-in profile Duckstation "
                "0.1-5029 and later (exported RAM)"},
        Refusal{"KeyOfABuiltInProfile", with_line(ram, "key", "key = \"epsxe205\""),
                "profiles.toml:2:7: key \"epsxe205\" is already taken by the built-in profile ePSXe 2.0.5"},
        Refusal{"KeyTwiceInTheFile", ram + "\n" + ram,
                "profiles.toml:10:7: key \"duckstation-mine\" is already taken by the profile at line 1"},
        Refusal{"BadKind", with_line(ram, "kind", "kind = \"pointer\""),
                "profiles.toml:6:8: kind must be \"static\" or \"relative\", not \"pointer\""},
        Refusal{"ConsoleInLowerCase", with_line(ram, "console", "console = \"psx\""),
                "profiles.toml:5:11: console \"psx\" must be written \"PSX\""},
        Refusal{"StaticWithoutAddress", without_line(fixed, "address"),
                "profiles.toml:1:1: missing field \"address\", which a static profile needs"},
        Refusal{"StaticWithoutModuleBase", without_line(fixed, "module_base"),
                "profiles.toml:1:1: missing field \"module_base\", which a static profile needs"},
        Refusal{"RelativeWithAnAddress", ram + "address = 0xD12020\n",
                "profiles.toml:8:11: \"address\" is only for kind = \"static\""},
        Refusal{"NewConsoleWithoutMemorySize", gba,
                "profiles.toml:1:1: missing field \"memory_size\", which the console \"GBA\" needs"},
        Refusal{"NewConsoleWithZeroMemorySize", gba + "memory_size = 0\n",
                "profiles.toml:8:15: \"memory_size\" must not be 0"},
        Refusal{"MemorySizeForPSX", ram + "memory_size = 0x200000\n",
                "profiles.toml:8:15: \"memory_size\" is only for a console other than PSX and NDS"},
        Refusal{"FirstFaultInTheFileWins", with_line(with_line(ram, "version", "version = 2"), "pointer", "pointer = 1"),
                "profiles.toml:4:11: \"version\" must be a text in double quotes"}),
    [](const auto& info) { return std::string(info.param.name); });

// The syntax error on "x =" is placed at column 4, just past the end of the text. A full path
// given as the name becomes the prefix of the message unchanged.
TEST(ProfilesFile, MessagesUseTheNameTheCallerGives) {
  EXPECT_EQ(refusal_of("x ="), "profiles.toml:1:4: Error while parsing key-value pair: encountered end-of-file");
  const std::string refusal = refusal_of("x = 1\n", "/home/me/.config/tabvox/profiles.toml");
  EXPECT_EQ(refusal.rfind("/home/me/.config/tabvox/profiles.toml:1:1: ", 0), 0u) << refusal;
}

TEST(ProfilesFile, PrintedProfilesReadBackAsTheSameUserProfiles) {
  // The second profile covers a name with both quote kinds, a pointer in a literal string, an
  // address in the top half of 64 bits and a console that needs memory_size.
  const std::string file = std::string(duckstation_ram) +
                           "\n[[emulator]]\nkey = \"big\"\nname = \"It's \\\"big\\\"\"\nversion = \"1\"\n"
                           "console = \"N64\"\nkind = \"static\"\npointer = 'x.exe+1'\n"
                           "address = \"FFFFFFFF00000000\"\nmodule_base = 0x400000\nmemory_size = 0x800000\n";
  const tabvox::Profile_list first(read_profiles_file(file, "a.toml"));
  // all() also holds the built-ins, which the printed text carries only as comments, so the same
  // count after reading back means the built-ins are not doubled.
  const std::string printed = tabvox::profiles_file_text(first.all());
  const tabvox::Profile_list second(read_profiles_file(printed, "printed.toml"));

  ASSERT_EQ(second.all().size(), first.all().size()) << printed;
  for (std::size_t i = 0; i < first.all().size(); ++i) {
    const Emulator& a = *first.all()[i];
    const Emulator& b = *second.all()[i];
    // Comparing the printed tables checks every field at once; the getters then check the values
    // themselves.
    EXPECT_EQ(tabvox::profile_table_text(a), tabvox::profile_table_text(b));
    EXPECT_EQ(a.get_name(), b.get_name());
    EXPECT_EQ(a.get_address(), b.get_address());
    EXPECT_EQ(a.get_memory_size(), b.get_memory_size());
  }
  // Built-ins are printed with literal single-quoted strings behind "# ".
  EXPECT_NE(printed.find("# key = 'epsxe205'\n"), std::string::npos) << "built-ins are printed as comments";
}

// Printed with literal strings, so the pointer keeps its inner double quotes; numbers are printed
// as hex integers, and NDS gets no memory_size line.
TEST(ProfilesFile, PrintsAStaticBuiltInWithAllItsFields) {
  const tabvox::Profile_list catalogue;
  EXPECT_EQ(tabvox::profile_table_text(*catalogue.find("desmume")),
            "[[emulator]]\nkey = 'desmume'\nname = 'DeSmuME'\nversion = '0.9.11_x64'\nconsole = 'NDS'\n"
            "kind = 'static'\npointer = '\"DeSmuME_0.9.11_x64.exe\"+44A828'\naddress = 0x145411250\n"
            "module_base = 0x140000000\n");
}

}  // namespace
