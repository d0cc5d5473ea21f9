/*
 * Exercises a whole file conversion: load a cheat table, convert its entries from a source profile
 * to a target, check that the result fits the source, then save. Each failure is reported as a
 * problem that names its stage, file and text. The fixture writes inputs into a temporary folder
 * and counts the files there afterwards; this is how the tests show that nothing was written after
 * a failure or in a dry run. Output paths are either given or derived from the input's file name.
 * The misfit tests cover the refusal raised when a table's places fall outside the source's
 * console memory, and the force flag that overrides it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "convert/conversion_job.h"
#include "door_run.h"
#include "table/loaded_table.h"
#include "tabvox/outcome_text.h"
#include "tabvox/profile_list.h"
#include "tabvox/request.h"
#include "temp_folder.h"
#include "xml_support.h"

namespace {

namespace fs = std::filesystem;
using tabvox::test::profile;
using tabvox::testing::read_file;

// A load path and the save path expected to be derived from it.
struct Derived {
  const char* load_file;
  const char* save_file;
};

// Prints the load path as the parameter's name in failure messages.
std::ostream& operator<<(std::ostream& out, const Derived& c) { return out << c.load_file; }

class DerivedSavePath : public testing::TestWithParam<Derived> {};

// The file name is cut at its first ".ct", case sensitive, and "_converted.ct" is appended;
// without one the whole name is kept. So "game.cta" gives "game_converted.ct", "a.ct.b.ct" gives
// "a_converted.ct", and "game.CT" gives "game.CT_converted.ct".
TEST_P(DerivedSavePath, Is) { EXPECT_EQ(tabvox::derived_output_path(GetParam().load_file), GetParam().save_file); }

INSTANTIATE_TEST_SUITE_P(
    Paths, DerivedSavePath,
    testing::Values(Derived{"C:/tables/game.ct", "C:/tables/game_converted.ct"},
                    Derived{"C:/tables/game.CT", "C:/tables/game.CT_converted.ct"},
                    Derived{"C:/tables/game.xml", "C:/tables/game.xml_converted.ct"},
                    // Only the file name is searched: a folder name never moves the output elsewhere.
                    Derived{"C:/my.ct files/game.ct", "C:/my.ct files/game_converted.ct"},
                    Derived{"C:\\my.ct files\\game.ct", "C:\\my.ct files\\game_converted.ct"},
                    Derived{"C:/my.ct files/game", "C:/my.ct files/game_converted.ct"},
                    Derived{"C:/tables/game.cta", "C:/tables/game_converted.ct"},
                    Derived{"a.ct.b.ct", "a_converted.ct"}, Derived{"game.ct", "game_converted.ct"}));

// Holds a temporary folder for each test and converts files written into it.
class ConversionJob : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) { return folder.write(name, content).string(); }

  // Converts load_file from ePSXe 2.0.5 to target_id in STATIC mode; an empty save_file asks for
  // the derived output path. The braces fill a Choice whose force and dry_run flags are left out
  // here.
  tabvox::Outcome run(const std::string& load_file, const fs::path& save_file = {}, EMU_ID target_id = DUCKSTATION) {
    const auto source = profile(EPSXE_205);
    const auto target = profile(target_id);
    return tabvox::testing::convert_path({source.get(), target.get(), STATIC}, load_file, save_file);
  }

  // Counts every file in the folder, the input included.
  std::size_t files_in_folder() const { return folder.names().size(); }

  tabvox::testing::Temp_folder folder;
};

// One plain entry at 00D12120, which is 0x100 past ePSXe 2.0.5's console memory at D12020.
// Converted for Duckstation, it becomes a pointer entry on "+6D16D8" with Offset 100, which is the
// text the tests search for.
const std::string table = "<CheatTable><CheatEntries><CheatEntry><Address>00D12120</Address></CheatEntry>"
                          "</CheatEntries></CheatTable>";

TEST_F(ConversionJob, DerivesTheOutputAndReportsWhereItSaved) {
  const std::string input = write("game.ct", table);
  // Source and target are both ePSXe 2.0.5, so the address only loses its leading zeros.
  const auto result = run(input, {}, EPSXE_205);
  EXPECT_TRUE(result.saved);
  EXPECT_FALSE(result.replaced);
  EXPECT_EQ(result.status, tabvox::Status::converted);
  EXPECT_EQ(result.output, (folder.path() / "game_converted.ct").string());
  // The saved table is indented four spaces per level and ends with a newline, while the input
  // file keeps its exact bytes.
  EXPECT_EQ(read_file(result.output),
            "<CheatTable>\n    <CheatEntries>\n        <CheatEntry>\n            <Address>D12120</Address>\n"
            "        </CheatEntry>\n    </CheatEntries>\n</CheatTable>\n");
  EXPECT_EQ(read_file(input), table);
}

TEST_F(ConversionJob, UsesAGivenOutputPathUnchanged) {
  // A .xml name is used exactly as given; a chosen output is never renamed.
  const fs::path save_file = (folder.path() / "new.xml").string();
  const auto result = run(write("game.ct", table), save_file);
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(result.output, save_file);
  EXPECT_NE(read_file(save_file).find("6D16D8"), std::string::npos);
}

// A name can hold any byte but '/' on POSIX systems: shown raw, one could set the terminal's
// title or make a message look like a "saved to" line of its own.
TEST_F(ConversionJob, NamesInProblemsShowControlCharactersEscaped) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names hold no control characters";
#else
  // The input name carries control characters too, but the expected text concerns only the save
  // path.
  const std::string input = write("game\x1B]0;title\x07.ct", table);
  // Neither the folder nor the file exists, so saving fails with a newline in both names.
  const fs::path unwritable = folder.path() / "no\nfolder" / "x\ny.ct";
  const auto refused = run(input, unwritable);
  ASSERT_TRUE(refused.problem);
  // Each newline is expected as the two characters backslash and n, both in the path before the
  // colon and in the folder named after it.
  const std::string missing = folder.path().string() + "/no\\nfolder";
  EXPECT_EQ(tabvox::problem_text(*refused.problem),
            missing + "/x\\ny.ct: cannot create a file in " + missing + ": No such file or directory");
#endif
}

TEST_F(ConversionJob, ConvertingOntoTheInputReplacesIt) {
  const std::string input = write("game.ct", table);
  // Saving onto the input is allowed and is flagged as a replacement; a single file left in the
  // folder means no second file remains.
  const auto result = run(input, input);
  EXPECT_TRUE(result.saved);
  EXPECT_TRUE(result.replaced);
  EXPECT_NE(read_file(input).find("6D16D8"), std::string::npos);
  EXPECT_EQ(files_in_folder(), 1u);
}

TEST_F(ConversionJob, TablesWithoutEntriesAreSavedAsTheyAre) {
  // Both forms, the self-closing root and the empty CheatEntries, must come back byte for byte,
  // including their indentation and final newline.
  for (const std::string table : {"<CheatTable/>\n", "<CheatTable>\n    <CheatEntries/>\n</CheatTable>\n"}) {
    const auto result = run(write("notes.ct", table));
    EXPECT_TRUE(result.saved) << tabvox::testing::problem_of(result);
    EXPECT_EQ(read_file(result.output), table);
  }
}

// An input that cannot be loaded, and the problem text expected after the path and ": ".
struct Unloadable {
  const char* name;
  // nullptr: no file is written at all, and the path names a file that does not exist.
  const char* content;  // nullptr: no such file
  const char* problem;
};

std::ostream& operator<<(std::ostream& out, const Unloadable& c) { return out << c.name; }

class UnloadableInput : public ConversionJob, public testing::WithParamInterface<Unloadable> {};

TEST_P(UnloadableInput, IsReportedAndNothingIsWritten) {
  const std::string input = GetParam().content ? write("in.ct", GetParam().content) : (folder.path() / "in.ct").string();
  const auto result = run(input);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.status, tabvox::Status::failed);
  ASSERT_TRUE(result.problem);
  // problem_text puts the input path, a colon and a space before the reason.
  EXPECT_EQ(tabvox::problem_text(*result.problem), input + ": " + GetParam().problem);
  EXPECT_EQ(result.problem->stage, tabvox::Stage::load);
  EXPECT_EQ(result.problem->file, input);
  EXPECT_TRUE(result.report.entries.empty());
  EXPECT_FALSE(result.read());
  // Afterwards the folder may hold only the input itself, and only if it was written.
  EXPECT_EQ(files_in_folder(), GetParam().content ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UnloadableInput,
    testing::Values(Unloadable{"Missing", nullptr, "No such file or directory"},
                    Unloadable{"Empty", "", "the file is empty or holds no XML element"},
                    Unloadable{"Malformed", "<CheatTable>\n<CheatEntries>\n</CheatTable>",
                               "line 2: not well-formed XML: an end tag does not match the element it closes"},
                    Unloadable{"NotACheatTable", "<html><body/></html>", "not a cheat table: its root element is <html>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder given as input gets a reason of its own.
TEST_F(ConversionJob, AFolderIsNotATable) {
  const auto result = run(folder.path().string());
  ASSERT_TRUE(result.problem);
  EXPECT_EQ(tabvox::problem_text(*result.problem), folder.path().string() + ": it is a folder, not a file");
}

TEST_F(ConversionJob, UnwritableOutputIsReportedWithTheSameText) {
  const fs::path save_file = (folder.path() / "no such folder" / "out.ct").string();
  const auto result = run(write("game.ct", table), save_file);
  EXPECT_FALSE(result.saved);
  ASSERT_TRUE(result.problem);
  EXPECT_EQ(result.problem->stage, tabvox::Stage::save);
  EXPECT_EQ(result.problem->file, save_file);
  // Only the start of the text is checked; the control-character test shows an operating-system
  // message following it.
  EXPECT_EQ(result.problem->what.rfind("cannot create a file in ", 0), 0u) << tabvox::testing::problem_of(result);
  EXPECT_EQ(result.report.count(tabvox::Entry_status::converted), 1u);  // the table itself did convert
}

// The entry "?zz" cannot convert, so the job stops at the convert stage before saving. A file
// already at the derived name keeps its contents, yet result.output still names it. problem->line
// is 1 because the whole table is on one line.
TEST_F(ConversionJob, AFailingEntryWritesNothingButTheDerivedNameIsKept) {
  const std::string input = write("game.ct", "<CheatTable><CheatEntries><CheatEntry><Address>?zz</Address>"
                                             "</CheatEntry></CheatEntries></CheatTable>");
  const std::string existing = write("game_converted.ct", "precious");
  const auto result = run(input);
  EXPECT_FALSE(result.saved);
  ASSERT_TRUE(result.problem);
  EXPECT_EQ(result.problem->stage, tabvox::Stage::convert);
  EXPECT_EQ(tabvox::problem_text(*result.problem), input + ": 1 entry cannot be converted");
  EXPECT_EQ(result.problem->line, 1);  // the failing entry's
  EXPECT_EQ(result.report.count(tabvox::Entry_status::failed), 1u);
  EXPECT_EQ(result.output, existing);
  EXPECT_EQ(read_file(existing), "precious");
  EXPECT_EQ(files_in_folder(), 2u);
}

TEST_F(ConversionJob, ConsoleMismatchWritesNothing) {
  // ePSXe is a PSX profile and melonDS an NDS one, so conversion stops with "Unmatched Console
  // Type" and only the input remains.
  const auto result = run(write("game.ct", table), {}, MELONDS_093);
  ASSERT_TRUE(result.problem);
  EXPECT_EQ(result.problem->stage, tabvox::Stage::convert);
  EXPECT_EQ(result.problem->what, "Unmatched Console Type");
  EXPECT_EQ(files_in_folder(), 1u);
}

TEST_F(ConversionJob, ADryRunChecksAndReportsEverythingButWritesNothing) {
  const std::string input = write("game.ct", table);
  const auto source = profile(EPSXE_205);
  const auto target = profile(DUCKSTATION);
  // Choice fields in order are source, target, mode, force and dry_run; here force is false and
  // dry_run is true.
  const tabvox::testing::Choice dry{source.get(), target.get(), STATIC, false, true};
  auto result = tabvox::testing::convert_path(dry, input);
  EXPECT_FALSE(result.saved);
  // A dry run still reports converted and still derives the output path, but saved stays false and
  // the folder holds only the input.
  EXPECT_EQ(result.status, tabvox::Status::converted);
  EXPECT_EQ(result.output, folder.path() / "game_converted.ct");
  EXPECT_EQ(result.report.count(tabvox::Entry_status::converted), 1u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"game.ct"});

  // The save stage still checks for a missing output folder in a dry run, so a save that would
  // fail is reported.
  result = tabvox::testing::convert_path(dry, input, folder.path() / "no such folder" / "out.ct");
  ASSERT_TRUE(result.problem);
  EXPECT_EQ(result.problem->stage, tabvox::Stage::save);
}

// The step a job over bytes in memory shares with the file job.
TEST(ConvertLoaded, ConvertsInPlaceAndReports) {
  // from_bytes takes the table text plus a name, "pasted", that stands where a file path would.
  tabvox::Loaded_table loaded = tabvox::Loaded_table::from_bytes(table, "pasted");
  const auto source = profile(EPSXE_205);
  const auto target = profile(DUCKSTATION);
  // convert_loaded rewrites loaded's document in place and returns the report and any problem; no
  // file is involved.
  const auto result = tabvox::convert_loaded(loaded, source.get(), target.get(), STATIC, {});
  EXPECT_FALSE(result.problem);
  EXPECT_TRUE(loaded.converted());
  ASSERT_EQ(result.report.entries.size(), 1u);
  // Location 0x100 is the entry's place in console memory: D12120 minus ePSXe 2.0.5's D12020.
  EXPECT_EQ(result.report.entries[0].location, 0x100);
  EXPECT_NE(tabvox::test::compact(loaded.document()).find("6D16D8"), std::string::npos);
}

// Read against the wrong emulator, a table's places fall outside console memory: converted, it
// would point at the wrong memory, so it is refused unless the user insists.
class MisfitTable : public ConversionJob {
 protected:
  // Writes content to game.ct and converts it from ePSXe 2.0.5 to Duckstation, passing force and
  // dry_run through.
  tabvox::Outcome run_with(const std::string& content, bool force = false, bool dry_run = false) {
    const auto source = profile(EPSXE_205);
    const auto target = profile(DUCKSTATION);
    return tabvox::testing::convert_path({source.get(), target.get(), STATIC, force, dry_run}, write("game.ct", content));
  }
};

// Module-relative places that only ePSXe 1.7.0's module and memory bring inside console memory.
const std::string epsxe170_table =
    R"(<CheatTable><CheatEntries><CheatEntry><Address>"ePSXe.exe"+54C120</Address></CheatEntry>)"
    R"(<CheatEntry><Address>"ePSXe.exe"+54C220</Address></CheatEntry>)"
    R"(<CheatEntry><Address>baseRAMAddr+10</Address></CheatEntry></CheatEntries></CheatTable>)";

// One refused table, whether to run it dry, and the reason expected after the path.
struct Misfit_case {
  const char* name;
  std::string content;
  bool dry_run;
  const char* reason;
};

std::ostream& operator<<(std::ostream& out, const Misfit_case& c) { return out << c.name; }

class MisfitRefusal : public MisfitTable, public testing::WithParamInterface<Misfit_case> {};

// Even when refused, the report lists both converted entries, and forceable() must say that force
// can override the refusal.
TEST_P(MisfitRefusal, NamesSourceCountAndFitAndWritesNothing) {
  const Misfit_case& c = GetParam();
  const auto result = run_with(c.content, false, c.dry_run);
  EXPECT_EQ(result.status, tabvox::Status::refused);
  EXPECT_EQ(result.refusal, tabvox::Refusal::misfit);
  ASSERT_TRUE(result.problem);
  EXPECT_EQ(result.problem->stage, tabvox::Stage::check);
  EXPECT_EQ(tabvox::problem_text(*result.problem), (folder.path() / "game.ct").string() + ": " + c.reason);
  EXPECT_TRUE(result.forceable());
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.report.count(tabvox::Entry_status::converted), 2u) << "the entries are still reported";
  EXPECT_EQ(folder.names(), std::vector<std::string>{"game.ct"});
}

// FFFFFFF0 and FFFFFFF4 lie outside every profile's console memory, so the reason names no
// profile. The dry-run case expects the same refusal as a real run.
INSTANTIATE_TEST_SUITE_P(
    Tables, MisfitRefusal,
    testing::Values(
        Misfit_case{"NamesTheProfileItFits", epsxe170_table, false,
                    "does not fit ePSXe 2.0.5 (epsxe205): 2 of 2 converted entries fall outside its console memory; "
                    "it looks made for ePSXe 1.7.0 (epsxe170)"},
        Misfit_case{"SaysWhenNoProfileFits",
                    "<CheatTable><CheatEntries><CheatEntry><Address>FFFFFFF0</Address></CheatEntry>"
                    "<CheatEntry><Address>FFFFFFF4</Address></CheatEntry></CheatEntries></CheatTable>",
                    false,
                    "does not fit ePSXe 2.0.5 (epsxe205): 2 of 2 converted entries fall outside its console memory; "
                    "no emulator profile fits it"},
        Misfit_case{"AlsoInADryRun", epsxe170_table, true,
                    "does not fit ePSXe 2.0.5 (epsxe205): 2 of 2 converted entries fall outside its console memory; "
                    "it looks made for ePSXe 1.7.0 (epsxe170)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal carries the detection result and the profiles offered in place of the source; here
// both name only epsxe170.
TEST_F(MisfitTable, TheDetectionAndTheOfferComeWithTheRefusal) {
  const auto result = run_with(epsxe170_table);
  ASSERT_TRUE(result.detection);
  ASSERT_EQ(result.detection->best.size(), 1u);
  EXPECT_EQ(result.detection->best.front()->get_key(), "epsxe170");
  ASSERT_EQ(result.offers.size(), 1u);
  EXPECT_EQ(result.offers.front()->get_key(), "epsxe170");
}

// With force, the same table is saved, and a source_mismatch warning in the report still records
// the misfit.
TEST_F(MisfitTable, ForceConvertsAndTheWarningStays) {
  const auto result = run_with(epsxe170_table, true);
  ASSERT_FALSE(result.problem) << tabvox::testing::problem_of(result);
  EXPECT_TRUE(result.saved);
  EXPECT_TRUE(std::filesystem::exists(result.output));
  const bool warned = std::any_of(result.report.warnings.begin(), result.report.warnings.end(),
                                  [](const auto& w) { return w.kind == tabvox::Warning_kind::source_mismatch; });
  EXPECT_TRUE(warned);
}

// 00D12120 and 00D12220 lie inside ePSXe 2.0.5's console memory but 0 does not; with one entry of
// three outside, the table is saved rather than refused.
TEST_F(MisfitTable, AFewEntriesOutsideAreOnlyWarnedAbout) {
  const auto result =
      run_with("<CheatTable><CheatEntries><CheatEntry><Address>00D12120</Address></CheatEntry>"
               "<CheatEntry><Address>00D12220</Address></CheatEntry><CheatEntry><Address>0</Address></CheatEntry>"
               "</CheatEntries></CheatTable>");
  EXPECT_TRUE(result.saved) << tabvox::testing::problem_of(result);
}

}  // namespace
