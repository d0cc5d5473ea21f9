// Which any-profile a table for any emulator is refreshed with: that of the console its finder
// entry was written for, or a failure that says why there is none.
#include <gtest/gtest.h>

#include <string>

#include "any/any_emulator.h"
#include "any/console_memory_finder.h"
#include "convert/any_refresh.h"
#include "tabvox/profile_list.h"

namespace {

using tabvox::Stage;
using tabvox::Loaded_table;
using tabvox::Profile_list;

// Only '<' and '&' are escaped, which is what element text needs for the script to read back
// unchanged once parsed.
std::string xml_text(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '<') escaped += "&lt;";
    else if (c == '&') escaped += "&amp;";
    else escaped += c;
  }
  return escaped;
}

// A finder as the any target writes it: the quoted description, the assembler variable type, and
// the escaped script as AssemblerScript text.
std::string finder_entry(const std::string& script) {
  return "<CheatEntry><ID>3</ID><Description>\"Find console memory (tick this first)\"</Description>"
         "<VariableType>Auto Assembler Script</VariableType><AssemblerScript>" + xml_text(script) +
         "</AssemblerScript></CheatEntry>";
}

// A table whose first entry is a finder entry with `script`, after a comment and before an entry.
std::string table_with_finder(const std::string& script) {
  // The comment node ahead of the finder shows that it is found as the first entry, not as the
  // first child node; the entry after it is an ordinary one.
  return "<CheatTable><CheatEntries><!-- mine -->" + finder_entry(script) +
         "<CheatEntry><ID>1</ID><Address>consoleRAM+10</Address></CheatEntry></CheatEntries></CheatTable>";
}

// The catalogue and a user's profile of a console Tabvox knows nothing of.
const Profile_list& with_gba() {
  // Built once and kept, so the pointer any_for returns for a console stays the same across cases;
  // its one profile, mgba, brings the console GBA.
  static const Profile_list list = [] {
    tabvox::Profile_definition mgba;
    mgba.key = "mgba";
    mgba.name = "mGBA";
    mgba.version = "0.10";
    mgba.console = "GBA";
    mgba.pointer = R"("mGBA.exe"+1F0A8)";
    mgba.memory_size = 0x40000;
    return Profile_list({mgba});
  }();
  return list;
}

// One table, with the console whose any-profile it must be refreshed with, or else the reason it
// fails.
struct Refresh_case {
  const char* name;
  std::string table;
  const char* console;  // of the profile found; nullptr: none
  const char* reason;   // of the failure
};

void PrintTo(const Refresh_case& c, std::ostream* out) { *out << c.name; }

class RefreshProfile : public testing::TestWithParam<Refresh_case> {};

// The cases show that the finder must be a top-level entry, that an older script's console line is
// read as well, that a script edited down to an indented console line names none, and that a named
// console no profile emulates still fails.
TEST_P(RefreshProfile, IsTheAnyProfileOfTheFindersConsole) {
  const Refresh_case& c = GetParam();
  // Read as if from game.ct, the name a failure must carry.
  const Loaded_table table = Loaded_table::from_bytes(c.table, "game.ct");
  const tabvox::Refresh_profile refresh = tabvox::refresh_profile(table, with_gba());
  if (c.console != nullptr) {
    ASSERT_NE(refresh.profile, nullptr) << refresh.problem->what;
    // Compared as pointers: the very any-profile the list holds for that console.
    EXPECT_EQ(refresh.profile, with_gba().any_for(c.console));
    EXPECT_FALSE(refresh.problem.has_value());
    return;
  }
  // With no profile, the problem belongs to the convert stage and names the file.
  EXPECT_EQ(refresh.profile, nullptr);
  ASSERT_TRUE(refresh.problem.has_value());
  EXPECT_EQ(refresh.problem->stage, Stage::convert);
  EXPECT_EQ(refresh.problem->file, "game.ct");
  EXPECT_EQ(refresh.problem->what, c.reason);
}

// As this version writes the finder, and as 1.1.0 did: the console on a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Tables, RefreshProfile,
    testing::Values(
        Refresh_case{"Psx", table_with_finder(tabvox::finder_assembler_script("PSX", {})), "PSX", ""},
        Refresh_case{"Nds", table_with_finder(tabvox::finder_assembler_script("NDS", {})), "NDS", ""},
        Refresh_case{"UsersConsole", table_with_finder(tabvox::finder_assembler_script("GBA", {})), "GBA", ""},
        Refresh_case{"AnOlderFinder",
                     table_with_finder("[ENABLE]\n{$lua}\nif syntaxcheck then return end\nlocal console = \"NDS\"\n"
                                       "local profiles = {\n}\nregisterSymbol(\"consoleRAM\", 0)\n{$asm}\n[DISABLE]\n"
                                       "unregistersymbol(consoleRAM)\n"),
                     "NDS", ""},
        Refresh_case{"NoFinder",
                     "<CheatTable><CheatEntries><CheatEntry><Address>consoleRAM+10</Address></CheatEntry>"
                     "</CheatEntries></CheatTable>",
                     nullptr,
                     "not a table for any emulator: it has no \"Find console memory (tick this first)\" entry"},
        Refresh_case{"FinderDeeperIsTheUsers",
                     "<CheatTable><CheatEntries><CheatEntry><CheatEntries>" +
                         finder_entry(tabvox::finder_assembler_script("PSX", {})) +
                         "</CheatEntries></CheatEntry></CheatEntries></CheatTable>",
                     nullptr,
                     "not a table for any emulator: it has no \"Find console memory (tick this first)\" entry"},
        Refresh_case{"ScriptChangedByTheUser", table_with_finder("[ENABLE]\n  local console = \"PSX\"\n[DISABLE]\n"),
                     nullptr, "its \"Find console memory (tick this first)\" entry names no console"},
        Refresh_case{"ConsoleNobodyEmulates", table_with_finder(tabvox::finder_assembler_script("N64", {})), nullptr,
                     "its \"Find console memory (tick this first)\" entry is for N64, which no emulator profile "
                     "emulates"}),
    [](const auto& info) { return std::string(info.param.name); });

// An unclosed root cannot be read, so the refresh fails at the load stage with the table's own
// problem text.
TEST(RefreshProfile, ATableThatWasNotReadFailsAsLoadingIt) {
  const Loaded_table table = Loaded_table::from_bytes("<CheatTable>", "game.ct");
  const tabvox::Refresh_profile refresh = tabvox::refresh_profile(table, with_gba());
  EXPECT_EQ(refresh.profile, nullptr);
  ASSERT_TRUE(refresh.problem.has_value());
  EXPECT_EQ(refresh.problem->stage, Stage::load);
  EXPECT_EQ(refresh.problem->what, table.problem());
}

// Whatever a profiles file calls its console, the script gives it back.
TEST(FinderConsoleName, ReadsBackWhatTheScriptWasWrittenFor) {
  // Names with quotes, a backslash, a line break, Lua block markers and non-ASCII bytes must each
  // survive being written into the script and read back.
  for (const std::string console : {"PSX", "Game Boy \"Advance\"", "a\\b", "line\nbreak {$asm} ]]", "\xC3\xA9"}) {
    EXPECT_EQ(tabvox::finder_console_name(tabvox::finder_assembler_script(console, {})), console);
  }
}

TEST(FinderConsoleName, NoneWithoutAConsoleLine) {
  // None of these yields a console: no script, a nil console, a string never closed, a bad escape,
  // and a console line that does not begin its line.
  for (const char* script : {"", "local console = nil --[[console]]", "local console = \"PSX",
                             "local console = \"\\999\"", "xlocal console = \"PSX\""}) {
    EXPECT_EQ(tabvox::finder_console_name(script), std::nullopt) << script;
  }
}

}  // namespace
