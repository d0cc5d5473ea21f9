// tabvox-convert with user profiles (--profiles and the default file), --print-profiles,
// --detect and --from auto, run as the real binary on temporary files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "cli_support.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

// Two user profiles, one of each kind: a relative one whose pointer text is RAM, and a static one
// that also gives its memory start, module base and memory size. For mgba, 0x2000000 + 0x120 is
// the entry address 02000120, and 0x2000000 + 0x3FFFF is 0203FFFF, the last byte of its 0x40000
// bytes.
constexpr const char* user_profiles =
    "[[emulator]]\n"
    "key = \"duckstation-mine\"\n"
    "name = \"Duckstation\"\n"
    "version = \"0.1-5029 and later\"\n"
    "console = \"PSX\"\n"
    "kind = \"relative\"\n"
    "pointer = \"RAM\"\n"
    "\n"
    "[[emulator]]\n"
    "key = \"mgba\"\n"
    "name = \"mGBA\"\n"
    "version = \"0.10\"\n"
    "console = \"GBA\"\n"
    "kind = \"static\"\n"
    "pointer = '\"mGBA.exe\"+1000'\n"
    "address = 0x2000000\n"
    "module_base = 0x400000\n"
    "memory_size = 0x40000\n";

// The two --list rows the profiles above add, tab-separated as id, key, console, kind, and name
// with version. Their ids 20 and 21 follow the 19 built-in rows counted in cli_test.cpp.
constexpr const char* user_rows =
    "20\tduckstation-mine\tPSX\trelative\tDuckstation 0.1-5029 and later\n"
    "21\tmgba\tGBA\tstatic\tmGBA 0.10\n";

// Sets an environment variable for the test's length (nullptr: unset), then restores it.
class Scoped_environment {
 public:
  // Copies the old value before changing it, because the text getenv returned may not survive a
  // later setenv or unsetenv.
  Scoped_environment(const char* name, const char* value) : name(name) {
    if (const char* old = std::getenv(name)) saved = old;
    value == nullptr ? ::unsetenv(name) : ::setenv(name, value, 1);
  }
  // Puts the saved value back, or unsets the variable when it had none, so later tests see the
  // environment they started with.
  ~Scoped_environment() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
  Scoped_environment(const Scoped_environment&) = delete;
  Scoped_environment& operator=(const Scoped_environment&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; every caller in this file
  // passes a string literal.
  const char* name;
  // Empty when the variable was unset at construction, which is what makes the destructor unset it
  // instead of restoring it.
  std::optional<std::string> saved;
};

// ePSXe 1.7.0 keeps console memory at 94C020..B4C020; ePSXe 2.0.2 from 935140.
const std::vector<std::string> epsxe170_only = {"0094C020", "00B4C01F"};
// 0094C120 is 100 past 1.7.0's start and also lies past 2.0.2's start; the detection tests expect
// a tie between the two.
const std::vector<std::string> epsxe202_or_170 = {"0094C120"};
// An address the tests expect no profile to fit.
const std::vector<std::string> no_emulator = {"12345678"};
// An address the tests expect only desmume, an NDS profile, to fit.
const std::vector<std::string> desmume_only = {"145411300"};

// Each test gets its own temporary folder, and XDG_CONFIG_HOME points into it, so the default
// profiles file is whatever a test writes at config/tabvox/profiles.toml.
class Cli_profiles : public ::testing::Test {
 protected:
  // Runs the program with the temporary folder as its working folder, so relative names in the
  // arguments resolve there.
  Run_result run(const std::vector<std::string>& arguments) const { return run_converter(arguments, folder.path()); }

  // Unlike Cli::put in cli_test.cpp, this creates missing parent folders first, which lets a test
  // write config/tabvox/profiles.toml in one call.
  fs::path put(const std::string& name, const std::string& content) const {
    fs::create_directories((folder / name).parent_path());
    write_file(folder / name, content);
    return folder / name;
  }

  // The temporary folder with links resolved, joined with the name: the form of the full paths the
  // program prints; the name itself need not exist yet.
  std::string full(const std::string& name) const { return (fs::canonical(folder.path()) / name).string(); }

  // Lists only the built-in rows: for one run, XDG_CONFIG_HOME names a folder that is never
  // created, so no default file is found, and the fixture's value comes back on return.
  std::string list_of_catalogue() const {
    const Scoped_environment nowhere("XDG_CONFIG_HOME", (folder / "empty").c_str());
    return run({"--list"}).out;
  }

  Temp_folder folder;
  // No test sees the profiles file of the user running it.
  const fs::path config = folder / "config";
  // Must be declared after config, whose text it sets at construction; setenv copies that text, so
  // nothing depends on config afterwards.
  Scoped_environment xdg{"XDG_CONFIG_HOME", config.c_str()};
};

// --- the profiles file ---

TEST_F(Cli_profiles, ListShowsTheFilesProfilesAfterTheBuiltInRows) {
  put("mine.toml", user_profiles);
  const Run_result result = run({"--profiles", "mine.toml", "--list"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The user rows come after the whole built-in list, which the file leaves unchanged.
  EXPECT_EQ(result.out, list_of_catalogue() + user_rows);
}

// The default file is $XDG_CONFIG_HOME/tabvox/profiles.toml when that variable is an absolute
// path, and $HOME/.config/tabvox/profiles.toml both when it is unset and when it holds a relative
// path.
TEST_F(Cli_profiles, ReadsTheDefaultFile) {
  struct Place {
    const char* name;
    const char* xdg;  // nullptr: unset
    const char* file;  // under the test folder
  };
  for (const Place& place : {Place{"XdgConfigHome", "config", "config/tabvox/profiles.toml"},
                             Place{"HomeWhenXdgIsUnset", nullptr, "home/.config/tabvox/profiles.toml"},
                             Place{"HomeWhenXdgIsRelative", "relative", "home/.config/tabvox/profiles.toml"}}) {
    // A fresh root for each place, so a file written for one place cannot be found through
    // another.
    const Temp_folder root;
    fs::create_directories((root / place.file).parent_path());
    write_file(root / place.file, user_profiles);
    // "config" stands for the root's config folder, an absolute path; any other value is set as
    // written, so "relative" stays relative. The temporary path only has to live until setenv has
    // copied it.
    const Scoped_environment xdg_home("XDG_CONFIG_HOME",
                                      place.xdg == nullptr              ? nullptr
                                      : std::string(place.xdg) == "config" ? (root / "config").c_str()
                                                                           : place.xdg);
    // HOME always points into the root, so the fallback never reads the real user's files.
    const Scoped_environment home("HOME", (root / "home").c_str());
    const Run_result result = run_converter({"--list"}, root.path());
    EXPECT_EQ(result.status, 0) << place.name << ": " << result.err;
    // Only containment is checked, because the built-in rows come first.
    EXPECT_THAT(result.out, HasSubstr(user_rows)) << place.name;
  }
}

TEST_F(Cli_profiles, ConvertsWithUserProfilesOfBothKinds) {
  put("mine.toml", user_profiles);
  put("game.ct", table_with_addresses(epsxe170_only));
  // Id 20 is duckstation-mine from the file. Its pointer is RAM, so the Address becomes RAM, and
  // the entry at 00B4C01F becomes Offset 00B4C01F - 0094C020 = 1FFFFF.
  const Run_result result = run({"--profiles", "mine.toml", "--from", "epsxe170", "--to", "20", "game.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string converted = read_file(folder / "game_converted.ct");
  EXPECT_THAT(converted, HasSubstr("<Address>RAM</Address>"));
  EXPECT_THAT(converted, HasSubstr("<Offset>1FFFFF</Offset>"));

  put("gba.ct", table_with_addresses({"02000120"}));
  // From the static mgba profile to itself in relative mode: the pointer text from the file
  // becomes the Address, and 02000120 - 0x2000000 = 120 becomes its Offset.
  const Run_result gba =
      run({"--profiles", "mine.toml", "--from", "mgba", "--to", "mgba", "--mode", "relative", "gba.ct"});
  EXPECT_EQ(gba.status, 0) << gba.err;
  const std::string gba_converted = read_file(folder / "gba_converted.ct");
  EXPECT_THAT(gba_converted, HasSubstr("<Address>\"mGBA.exe\"+1000</Address>"));
  EXPECT_THAT(gba_converted, HasSubstr("<Offset>120</Offset>"));

  // mgba is GBA and duckstation is PSX, so the run is refused as a usage error with exit 2 that
  // names both profiles.
  const Run_result mixed = run({"--profiles", "mine.toml", "--from", "mgba", "--to", "duckstation", "gba.ct"});
  EXPECT_EQ(mixed.status, 2);
  EXPECT_THAT(mixed.err, HasSubstr("profiles of different consoles: mGBA 0.10 and Duckstation"));
}

// One bad profiles setting; every case runs against the same files and must fail before anything
// is converted.
struct Bad_file_case {
  const char* name;
  std::vector<std::string> arguments;  // run with a conversion of game.ct after them
  const char* message;                 // the whole stderr
};

// Gives gtest the case's name to print for a failing parameter, in place of its fields.
void PrintTo(const Bad_file_case& c, std::ostream* out) { *out << c.name; }

class Bad_profiles_file : public Cli_profiles, public ::testing::WithParamInterface<Bad_file_case> {};

TEST_P(Bad_profiles_file, ExitsWithTwoAndConvertsNothing) {
  put("game.ct", table_with_addresses(epsxe170_only));
  put("bad.toml", std::string(user_profiles) + "\n[[emulator]]\nkey = \"mgba\"\n");
  // A broken default file: each case's message names only its given file, so giving --profiles
  // must keep the default file from being read.
  put("config/tabvox/profiles.toml", "key = ");
  std::vector<std::string> arguments = GetParam().arguments;
  // The conversion words go after the case's own, so the profiles option comes first.
  for (const char* word : {"--from", "epsxe170", "--to", "duckstation", "game.ct"}) arguments.push_back(word);
  // Taken after every file is written, so an equal listing afterwards shows the failing run made
  // no file.
  const std::vector<std::string> before = folder.names();

  const Run_result result = run(arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string("tabvox-convert: ") + GetParam().message + "\n");
  EXPECT_EQ(folder.names(), before);
}

// The lambda turns each case's name into the test's suffix, e.g.
// Files/Bad_profiles_file.ExitsWithTwoAndConvertsNothing/GivenFile.
INSTANTIATE_TEST_SUITE_P(
    Files, Bad_profiles_file,
    ::testing::Values(
        Bad_file_case{"GivenFile", {"--profiles", "bad.toml"}, "bad.toml:20:1: missing field \"name\""},
        Bad_file_case{"MissingGivenFile", {"--profiles", "none.toml"},
                      "none.toml: cannot be read: No such file or directory"},
        Bad_file_case{"GivenFolder", {"--profiles", "config"}, "config: cannot be read: it is a folder, not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli_profiles, ABadDefaultFileIsNamedWithItsFullPath) {
  put("config/tabvox/profiles.toml", "\n[[emulator]]\nkey = 1\n");
  const Run_result result = run({"--list"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "tabvox-convert: " + (config / "tabvox" / "profiles.toml").string() +
                            ":2:1: missing field \"name\"\n");
}

// --print-profiles writes a file that reads back to the same list; the built-in profiles appear in
// it as commented lines, such as the one with the epsxe205 key.
TEST_F(Cli_profiles, PrintedProfilesAreAProfilesFileOfTheSameProfiles) {
  put("mine.toml", user_profiles);
  const Run_result printed = run({"--profiles", "mine.toml", "--print-profiles"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_THAT(printed.out, HasSubstr("# key = 'epsxe205'\n"));
  put("printed.toml", printed.out);
  // Both --list outputs must match, rows and ids alike.
  EXPECT_EQ(run({"--profiles", "printed.toml", "--list"}).out, run({"--profiles", "mine.toml", "--list"}).out);
}

// --- detection ---

TEST_F(Cli_profiles, DetectPrintsOneLinePerInputAndFailsUnlessEachHasOneBestProfile) {
  put("one.ct", table_with_addresses(epsxe170_only));
  put("tie.ct", table_with_addresses(epsxe202_or_170));
  put("none.ct", table_with_addresses(no_emulator));
  put("nds.ct", table_with_addresses(desmume_only));

  // Each line gives the best profile and how many of the input's entries fit it; with exactly one
  // best profile for every input, the status is 0.
  const Run_result single = run({"--detect", "one.ct", "nds.ct"});
  EXPECT_EQ(single.status, 0) << single.err;
  EXPECT_EQ(single.out, "one.ct: epsxe170 (2 of 2 entries)\nnds.ct: desmume (1 of 1 entries)\n");

  // A tie, no fit and an unreadable input each make the status 1; the first three still get their
  // standard output lines in input order, while the missing file's message goes to standard error.
  const Run_result mixed = run({"--detect", "one.ct", "tie.ct", "none.ct", "missing.ct"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.out,
            "one.ct: epsxe170 (2 of 2 entries)\n"
            "tie.ct: one of epsxe202, epsxe170 (1 of 1 entries)\n"
            "none.ct: no emulator profile fits\n");
  EXPECT_THAT(mixed.err, HasSubstr("tabvox-convert: missing.ct: "));
}

TEST_F(Cli_profiles, DetectKnowsUserProfiles) {
  put("mine.toml", user_profiles);
  // 0203FFFF is 0x2000000 + 0x3FFFF, the last byte of the mgba profile's 0x40000 bytes, so only
  // that user profile fits.
  put("gba.ct", table_with_addresses({"0203FFFF"}));
  const Run_result result = run({"--profiles", "mine.toml", "--detect", "gba.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "gba.ct: mgba (1 of 1 entries)\n");
}

TEST_F(Cli_profiles, FromAutoConvertsWithTheOneBestProfileAndSaysWhichItUsed) {
  put("game.ct", table_with_addresses(epsxe170_only));
  // auto picks epsxe170, the only best fit, prints that choice before the saved line, and converts
  // as --from epsxe170 would.
  const Run_result result = run({"--from", "auto", "--to", "duckstation", "game.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "game.ct: made for epsxe170 (2 of 2 entries)\ngame.ct: saved to " +
                            full("game_converted.ct") + "\n");
  const std::string converted = read_file(folder / "game_converted.ct");
  // The first entry lies at 1.7.0's start and becomes Offset 0; the second becomes 00B4C01F -
  // 0094C020 = 1FFFFF.
  EXPECT_THAT(converted, HasSubstr("<Offset>0</Offset>"));
  EXPECT_THAT(converted, HasSubstr("<Offset>1FFFFF</Offset>"));
}

TEST_F(Cli_profiles, FromAutoFailsAnInputWithoutOneBestProfileAndConvertsTheOthers) {
  put("one.ct", table_with_addresses(epsxe170_only));
  put("tie.ct", table_with_addresses(epsxe202_or_170));
  put("none.ct", table_with_addresses(no_emulator));
  put("nds.ct", table_with_addresses(desmume_only));
  // Each input is judged on its own: one.ct is converted, though it comes last and the three
  // before it fail.
  const Run_result result = run({"--from", "auto", "--to", "duckstation", "tie.ct", "none.ct", "nds.ct", "one.ct"});
  EXPECT_EQ(result.status, 1);
  // Refusals come in input order, each naming the cause and the way out; nds.ct fits a profile but
  // is refused for its console.
  EXPECT_EQ(result.err,
            "tabvox-convert: tie.ct: not converted: it could be one of epsxe202, epsxe170 (1 of 1 entries); "
            "name its source with --from\n"
            "tabvox-convert: none.ct: not converted: no emulator profile fits; name its source with --from\n"
            "tabvox-convert: nds.ct: not converted: it looks made for desmume (DeSmuME 0.9.11_x64), which "
            "emulates NDS, not PSX\n");
  EXPECT_THAT(result.out, HasSubstr("one.ct: saved to "));
  // one_converted.ct is the only new file.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"nds.ct", "none.ct", "one.ct", "one_converted.ct",
                                                      "tie.ct"}));
}

// --- a table for any emulator ---

// ePSXe 2.0.5's sample holds four entries in console memory: 8A884, A0D0, A0D2 and, through a pointer, 8B2C0.
TEST_F(Cli_profiles, ToAnyWritesConsoleRamUnderTheFinderEntry) {
  put("game.ct", sample_table());
  const Run_result result = run({"--from", "epsxe205", "--to", "any", "game.ct"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "game.ct: saved to " + full("game_converted.ct") + "\n");
  const std::string converted = read_file(folder / "game_converted.ct");
  // Each entry's Address becomes consoleRAM plus its place in console memory; even the pointer
  // entry gets a plain address, so no Offsets remain.
  for (const char* address : {"consoleRAM+8A884", "consoleRAM+A0D0", "consoleRAM+A0D2", "consoleRAM+8B2C0"}) {
    EXPECT_THAT(converted, HasSubstr(std::string("<Address>") + address + "</Address>")) << address;
  }
  EXPECT_EQ(converted.find("<Offsets>"), std::string::npos);
  // The finder entry, an Auto Assembler script, is expected as the first entry under CheatEntries.
  EXPECT_THAT(converted, HasSubstr("<CheatEntries>\n        <CheatEntry>\n            <ID>5</ID>\n"
                                   "            <Description>\"Find console memory (tick this first)\"</Description>\n"
                                   "            <VariableType>Auto Assembler Script</VariableType>\n"
                                   "            <AssemblerScript>[ENABLE]\n"));
  // Like a relative-address target, any has no output style.
  ASSERT_EQ(run({"--from", "epsxe205", "--to", "any", "--mode", "static", "-o", "static.ct", "game.ct"}).status, 0);
  EXPECT_EQ(read_file(folder / "static.ct"), converted);
}

// Going through any loses nothing: for each target, converting the any table must give exactly the
// bytes of the direct conversion from epsxe205.
TEST_F(Cli_profiles, FromAnyGivesWhatTheDirectConversionGives) {
  put("game.ct", sample_table());
  ASSERT_EQ(run({"--from", "epsxe205", "--to", "any", "-o", "any.ct", "game.ct"}).status, 0);
  for (const std::vector<std::string>& target :
       {std::vector<std::string>{"--to", "epsxe202", "--mode", "static"}, {"--to", "epsxe202", "--mode", "relative"},
        {"--to", "duckstation"}, {"--to", "duckstation-ram"}}) {
    std::vector<std::string> direct = {"--from", "epsxe205", "-o", "direct.ct", "game.ct"};
    std::vector<std::string> back = {"--from", "any", "-o", "back.ct", "any.ct"};
    // The target words go in front, so a list reads e.g. --to epsxe202 --mode static --from
    // epsxe205 -o direct.ct game.ct; target[1], the profile key, labels failures.
    direct.insert(direct.begin(), target.begin(), target.end());
    back.insert(back.begin(), target.begin(), target.end());
    ASSERT_EQ(run(direct).status, 0) << target[1];
    const Run_result result = run(back);
    ASSERT_EQ(result.status, 0) << target[1] << ": " << result.err;
    EXPECT_EQ(read_file(folder / "back.ct"), read_file(folder / "direct.ct")) << target[1];
  }
}

TEST_F(Cli_profiles, ReportJsonNamesAnyAndGivesItNoMode) {
  put("game.ct", sample_table());
  const Run_result to_any = run({"--from", "epsxe205", "--to", "any", "--report", "json", "-o", "any.ct", "game.ct"});
  ASSERT_EQ(to_any.status, 0) << to_any.err;
  const nlohmann::json there = nlohmann::json::parse(to_any.out).at("inputs").at(0);
  EXPECT_EQ(there.at("from"), "epsxe205");
  EXPECT_EQ(there.at("to"), "any");
  // null, since any has no output style.
  EXPECT_TRUE(there.at("mode").is_null());
  EXPECT_EQ(there.at("entries").at(0).at("after").at("address"), "consoleRAM+8A884");
  // location keeps the place in console memory, 8A884, also for an any target.
  EXPECT_EQ(there.at("entries").at(0).at("location"), "8A884");

  const Run_result back = run({"--from", "any", "--to", "duckstation", "--report", "json", "any.ct"});
  ASSERT_EQ(back.status, 0) << back.err;
  const nlohmann::json again = nlohmann::json::parse(back.out).at("inputs").at(0);
  EXPECT_EQ(again.at("from"), "any");
  EXPECT_EQ(again.at("to"), "duckstation");
  // relative is duckstation's style, reported though no --mode was given.
  EXPECT_EQ(again.at("mode"), "relative");
  EXPECT_EQ(again.at("summary").at("converted"), 4) << "the finder entry is no entry of the converted table";
}

TEST_F(Cli_profiles, DetectAndFromAutoKnowAny) {
  put("game.ct", sample_table());
  ASSERT_EQ(run({"--from", "epsxe205", "--to", "any", "-o", "any.ct", "game.ct"}).status, 0);
  const Run_result detected = run({"--detect", "any.ct"});
  EXPECT_EQ(detected.status, 0) << detected.err;
  // any is detected like any other profile, with all 4 entries fitting; the finder entry is not
  // counted.
  EXPECT_EQ(detected.out, "any.ct: any (4 of 4 entries)\n");

  const Run_result from_auto = run({"--from", "auto", "--to", "epsxe202", "--mode", "static", "-o", "back.ct", "any.ct"});
  EXPECT_EQ(from_auto.status, 0) << from_auto.err;
  EXPECT_EQ(from_auto.out, "any.ct: made for any (4 of 4 entries)\nany.ct: saved to " + full("back.ct") + "\n");
  ASSERT_EQ(run({"--from", "epsxe205", "--to", "epsxe202", "--mode", "static", "-o", "direct.ct", "game.ct"}).status, 0);
  // Going through the detected any table gives the same static epsxe202 table as converting the
  // sample directly.
  EXPECT_EQ(read_file(folder / "back.ct"), read_file(folder / "direct.ct"));

  // --to any takes the console of each input's detected source.
  const Run_result to_any = run({"--from", "auto", "--to", "any", "-o", "again.ct", "game.ct"});
  EXPECT_EQ(to_any.status, 0) << to_any.err;
  EXPECT_EQ(to_any.out, "game.ct: made for epsxe205 (4 of 4 entries)\ngame.ct: saved to " + full("again.ct") + "\n");
  // With an auto source, --to any writes the same bytes as --from epsxe205 --to any did.
  EXPECT_EQ(read_file(folder / "again.ct"), read_file(folder / "any.ct"));
}

// Any to any refreshes a table for any emulator; any other table gets one line, not a failure for
// each of its entries.
TEST_F(Cli_profiles, FromAnyToAnyRefreshesATableForAnyEmulator) {
  put("game.ct", sample_table());
  ASSERT_EQ(run({"--from", "epsxe205", "--to", "any", "-o", "any.ct", "game.ct"}).status, 0);
  const Run_result refreshed = run({"--from", "any", "--to", "any", "any.ct"});
  EXPECT_EQ(refreshed.status, 0) << refreshed.err;
  EXPECT_EQ(refreshed.out, "any.ct: saved to " + full("any_converted.ct") + "\n");
  // Identical bytes show that refreshing a current any table rewrites it unchanged.
  EXPECT_EQ(read_file(folder / "any_converted.ct"), read_file(folder / "any.ct")) << "today's finder already";

  // The sample, a plain ePSXe 2.0.5 table, has no finder entry and fails with one line and status
  // 1.
  const Run_result ordinary = run({"--from", "any", "--to", "any", "game.ct"});
  EXPECT_EQ(ordinary.status, 1);
  EXPECT_EQ(ordinary.err, "tabvox-convert: game.ct: not a table for any emulator: it has no \"Find console memory (tick "
                          "this first)\" entry\n");
}

TEST_F(Cli_profiles, FromAnyOnATableForOneEmulatorSaysWhatItLooksMadeFor) {
  put("game.ct", table_with_addresses(epsxe170_only));
  const Run_result result = run({"--from", "any", "--to", "duckstation", "game.ct"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  // The message names what detection finds, ePSXe 1.7.0, and nothing is written.
  EXPECT_EQ(result.err, "tabvox-convert: game.ct: not a table for any emulator; it looks made for ePSXe 1.7.0\n");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"game.ct"}));
}

// The anonymous namespace keeps this type apart from the Usage_case in cli_test.cpp, which is in
// the same named namespace and would otherwise break the one-definition rule.
struct Usage_case {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const Usage_case& c, std::ostream* out) { *out << c.name; }

class Profiles_usage_error : public Cli_profiles, public ::testing::WithParamInterface<Usage_case> {};

TEST_P(Profiles_usage_error, ExitsWithTwo) {
  put("game.ct", table_with_addresses(epsxe170_only));
  const Run_result result = run(GetParam().arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, HasSubstr(GetParam().message));
  // No output was derived for game.ct: the usage error stops the run before any conversion.
  EXPECT_FALSE(fs::exists(folder / "game_converted.ct"));
}

// --detect, --print-profiles and --list take nothing else; auto can name only a source; and a
// static target such as id 1 still needs --mode when the source is detected.
INSTANTIATE_TEST_SUITE_P(
    Options, Profiles_usage_error,
    ::testing::Values(
        Usage_case{"DetectWithAConversion", {"--detect", "--from", "1", "game.ct"}, "--detect takes only inputs"},
        Usage_case{"DetectWithoutInput", {"--detect"}, "no input table given"},
        Usage_case{"PrintProfilesWithAnInput", {"--print-profiles", "game.ct"}, "--print-profiles takes no other"},
        Usage_case{"ProfilesWithoutAPath", {"--profiles", "", "--list"}, "--profiles needs a file path"},
        Usage_case{"AutoTarget", {"--from", "1", "--to", "auto", "game.ct"}, "unknown profile \"auto\" for --to"},
        Usage_case{"AutoStillNeedsModeForAStaticTarget", {"--from", "auto", "--to", "1", "game.ct"},
                   "--mode static|relative is required"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli_test
