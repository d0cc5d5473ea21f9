#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "convert/conversion_job.h"
#include "tabvox/profile_list.h"
#include "temp_folder.h"
#include "tabvox/path_text.h"
#include "xml_support.h"

namespace {

namespace fs = std::filesystem;
using tabvox::test::profile;
using tabvox::testing::read_file;

// The separator the temporary folders' paths are written with.
const std::string separator = tabvox::path_text(fs::path("/").make_preferred());

struct Derived {
  const char* load_file;
  const char* save_file;
};

std::ostream& operator<<(std::ostream& out, const Derived& c) { return out << c.load_file; }

class DerivedSavePath : public testing::TestWithParam<Derived> {};

TEST_P(DerivedSavePath, Is) { EXPECT_EQ(tabvox::derived_save_path(GetParam().load_file), GetParam().save_file); }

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

class ConversionJob : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) { return folder.write(name, content).string(); }

  tabvox::Job_result run(const std::string& load_file, std::filesystem::path& save_file, EMU_ID target_id = DUCKSTATION) {
    const auto source = profile(EPSXE_205);
    const auto target = profile(target_id);
    return tabvox::convert_file(source.get(), target.get(), STATIC, load_file, save_file);
  }

  std::size_t files_in_folder() const { return folder.names().size(); }

  tabvox::testing::Temp_folder folder;
};

const std::string table = "<CheatTable><CheatEntries><CheatEntry><Address>00D12120</Address></CheatEntry>"
                          "</CheatEntries></CheatTable>";

TEST_F(ConversionJob, DerivesTheOutputAndReportsWhereItSaved) {
  const std::string input = write("game.ct", table);
  std::filesystem::path save_file;
  const auto result = run(input, save_file, EPSXE_205);
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(save_file, (folder.path() / "game_converted.ct").string());
  EXPECT_EQ(result.message, "The file has been converted Successfully\nSaved to: " + separator + "game_converted.ct");
  EXPECT_EQ(read_file(save_file),
            "<CheatTable>\n    <CheatEntries>\n        <CheatEntry>\n            <Address>D12120</Address>\n"
            "        </CheatEntry>\n    </CheatEntries>\n</CheatTable>\n");
  EXPECT_EQ(read_file(input), table);
}

TEST_F(ConversionJob, UsesAGivenOutputPathUnchanged) {
  std::filesystem::path save_file = (folder.path() / "new.xml").string();
  const auto result = run(write("game.ct", table), save_file);
  EXPECT_EQ(result.message, "The file has been converted Successfully\nSaved to: " + separator + "new.xml");
  EXPECT_EQ(save_file, (folder.path() / "new.xml").string());
  EXPECT_NE(read_file(save_file).find("6D16D8"), std::string::npos);
}

TEST_F(ConversionJob, SavedNameWithoutSlashIsShownWhole) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  std::filesystem::path save_file = "out.ct";
  const auto result = run(write("game.ct", table), save_file);
  fs::current_path(previous);
  EXPECT_EQ(result.message, "The file has been converted Successfully\nSaved to: out.ct");
}

TEST_F(ConversionJob, ConvertingOntoTheInputReplacesIt) {
  const std::string input = write("game.ct", table);
  std::filesystem::path save_file = input;
  EXPECT_TRUE(run(input, save_file).saved);
  EXPECT_NE(read_file(input).find("6D16D8"), std::string::npos);
  EXPECT_EQ(files_in_folder(), 1u);
}

TEST_F(ConversionJob, TablesWithoutEntriesAreSavedAsTheyAre) {
  for (const std::string table : {"<CheatTable/>\n", "<CheatTable>\n    <CheatEntries/>\n</CheatTable>\n"}) {
    std::filesystem::path save_file;
    const auto result = run(write("notes.ct", table), save_file);
    EXPECT_TRUE(result.saved) << result.problem();
    EXPECT_EQ(read_file(save_file), table);
  }
}

struct Unloadable {
  const char* name;
  const char* content;  // nullptr: no such file
  const char* problem;
};

std::ostream& operator<<(std::ostream& out, const Unloadable& c) { return out << c.name; }

class UnloadableInput : public ConversionJob, public testing::WithParamInterface<Unloadable> {};

TEST_P(UnloadableInput, IsReportedAndNothingIsWritten) {
  const std::string input = GetParam().content ? write("in.ct", GetParam().content) : (folder.path() / "in.ct").string();
  std::filesystem::path save_file;
  const auto result = run(input, save_file);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.message, "enable to open the file\n");
  EXPECT_EQ(result.problem(), input + ": " + GetParam().problem);
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->stage, tabvox::Job_stage::load);
  EXPECT_EQ(result.failure->path, input);
  EXPECT_TRUE(result.report.entries.empty());
  EXPECT_TRUE(save_file.empty());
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

TEST_F(ConversionJob, AFolderIsNotATable) {
  std::filesystem::path save_file;
  const auto result = run(folder.path().string(), save_file);
  EXPECT_EQ(result.message, "enable to open the file\n");
  EXPECT_EQ(result.problem(), folder.path().string() + ": it is a folder, not a file");
}

TEST_F(ConversionJob, UnwritableOutputIsReportedWithTheSameText) {
  std::filesystem::path save_file = (folder.path() / "no such folder" / "out.ct").string();
  const auto result = run(write("game.ct", table), save_file);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.message, "enable to open the file\n");
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->stage, tabvox::Job_stage::save);
  EXPECT_EQ(result.failure->path, save_file);
  EXPECT_EQ(result.failure->reason.rfind("cannot create a file in ", 0), 0u) << result.failure->reason;
  EXPECT_EQ(result.report.count(tabvox::Entry_status::converted), 1u);  // the table itself did convert
}

TEST_F(ConversionJob, AFailingEntryWritesNothingButTheDerivedNameIsKept) {
  const std::string input = write("game.ct", "<CheatTable><CheatEntries><CheatEntry><Address>?zz</Address>"
                                             "</CheatEntry></CheatEntries></CheatTable>");
  const std::string existing = write("game_converted.ct", "precious");
  std::filesystem::path save_file;
  const auto result = run(input, save_file);
  EXPECT_FALSE(result.saved);
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->stage, tabvox::Job_stage::convert);
  EXPECT_EQ(result.problem(), input + ": 1 entry cannot be converted");
  EXPECT_EQ(result.report.count(tabvox::Entry_status::failed), 1u);
  EXPECT_EQ(save_file, existing);
  EXPECT_EQ(read_file(existing), "precious");
  EXPECT_EQ(files_in_folder(), 2u);
}

TEST_F(ConversionJob, ConsoleMismatchWritesNothing) {
  std::filesystem::path save_file;
  const auto result = run(write("game.ct", table), save_file, MELONDS_093);
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->stage, tabvox::Job_stage::convert);
  EXPECT_EQ(result.failure->reason, "Unmatched Console Type");
  EXPECT_EQ(files_in_folder(), 1u);
}

TEST_F(ConversionJob, ADryRunChecksAndReportsEverythingButWritesNothing) {
  const std::string input = write("game.ct", table);
  const auto source = profile(EPSXE_205);
  const auto target = profile(DUCKSTATION);
  std::filesystem::path save_file;
  auto result = tabvox::convert_file(source.get(), target.get(), STATIC, input, save_file, {tabvox::Save_mode::dry_run});
  EXPECT_FALSE(result.saved);
  EXPECT_FALSE(result.failure) << result.problem();
  EXPECT_EQ(save_file, folder.path() / "game_converted.ct");
  EXPECT_EQ(result.report.count(tabvox::Entry_status::converted), 1u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"game.ct"});

  std::filesystem::path missing_folder = folder.path() / "no such folder" / "out.ct";
  result = tabvox::convert_file(source.get(), target.get(), STATIC, input, missing_folder, {tabvox::Save_mode::dry_run});
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->stage, tabvox::Job_stage::save);
  EXPECT_EQ(result.message, "enable to open the file\n");
}

// The step a job over bytes in memory shares with the file job.
TEST(ConvertLoaded, ConvertsInPlaceAndReports) {
  tabvox::Loaded_table loaded = tabvox::Loaded_table::from_bytes(table, "pasted");
  const auto source = profile(EPSXE_205);
  const auto target = profile(DUCKSTATION);
  const auto result = tabvox::convert_loaded(loaded, source.get(), target.get(), STATIC);
  EXPECT_FALSE(result.failure);
  EXPECT_TRUE(loaded.converted());
  ASSERT_EQ(result.report.entries.size(), 1u);
  EXPECT_EQ(result.report.entries[0].location, 0x100);
  EXPECT_NE(tabvox::test::compact(loaded.document()).find("6D16D8"), std::string::npos);
}

// Read against the wrong emulator, a table's places fall outside console memory: converted, it
// would point at the wrong memory, so it is refused unless the user insists.
class MisfitTable : public ConversionJob {
 protected:
  tabvox::Job_result run_with(const std::string& content, const tabvox::Job_options& options, std::filesystem::path& save_file) {
    const auto source = profile(EPSXE_205);
    const auto target = profile(DUCKSTATION);
    return tabvox::convert_file(source.get(), target.get(), STATIC, write("game.ct", content), save_file, options);
  }

  tabvox::Profile_list catalogue;
};

// Module-relative places that only ePSXe 1.7.0's module and memory bring inside console memory.
const std::string epsxe170_table =
    R"(<CheatTable><CheatEntries><CheatEntry><Address>"ePSXe.exe"+54C120</Address></CheatEntry>)"
    R"(<CheatEntry><Address>"ePSXe.exe"+54C220</Address></CheatEntry>)"
    R"(<CheatEntry><Address>baseRAMAddr+10</Address></CheatEntry></CheatEntries></CheatTable>)";

struct Misfit_case {
  const char* name;
  std::string content;
  bool candidates;
  tabvox::Save_mode save;
  const char* reason;
};

std::ostream& operator<<(std::ostream& out, const Misfit_case& c) { return out << c.name; }

class MisfitRefusal : public MisfitTable, public testing::WithParamInterface<Misfit_case> {};

TEST_P(MisfitRefusal, NamesSourceCountAndFitAndWritesNothing) {
  const Misfit_case& c = GetParam();
  std::filesystem::path save_file;
  const auto result = run_with(c.content, {c.save, false, c.candidates ? catalogue.all() : std::vector<Emulator*>{}},
                               save_file);
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->stage, tabvox::Job_stage::check);
  EXPECT_EQ(result.problem(), (folder.path() / "game.ct").string() + ": " + c.reason);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(result.report.count(tabvox::Entry_status::converted), 2u) << "the entries are still reported";
  EXPECT_EQ(folder.names(), std::vector<std::string>{"game.ct"});
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MisfitRefusal,
    testing::Values(
        Misfit_case{"NamesTheProfileItFits", epsxe170_table, true, tabvox::Save_mode::write,
                    "does not fit ePSXe 2.0.5 (epsxe205): 2 of 2 converted entries fall outside its console memory; "
                    "it looks made for ePSXe 1.7.0 (epsxe170)"},
        Misfit_case{"SaysWhenNoProfileFits",
                    "<CheatTable><CheatEntries><CheatEntry><Address>FFFFFFF0</Address></CheatEntry>"
                    "<CheatEntry><Address>FFFFFFF4</Address></CheatEntry></CheatEntries></CheatTable>",
                    true, tabvox::Save_mode::write,
                    "does not fit ePSXe 2.0.5 (epsxe205): 2 of 2 converted entries fall outside its console memory; "
                    "no emulator profile fits it"},
        Misfit_case{"WithoutProfilesToScoreNamesNone", epsxe170_table, false, tabvox::Save_mode::write,
                    "does not fit ePSXe 2.0.5 (epsxe205): 2 of 2 converted entries fall outside its console memory"},
        Misfit_case{"AlsoInADryRun", epsxe170_table, false, tabvox::Save_mode::dry_run,
                    "does not fit ePSXe 2.0.5 (epsxe205): 2 of 2 converted entries fall outside its console memory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MisfitTable, TheDetectionComesWithTheRefusal) {
  std::filesystem::path save_file;
  const auto result = run_with(epsxe170_table, {tabvox::Save_mode::write, false, catalogue.all()}, save_file);
  ASSERT_TRUE(result.detection);
  ASSERT_EQ(result.detection->best.size(), 1u);
  EXPECT_EQ(result.detection->best.front()->get_key(), "epsxe170");
}

TEST_F(MisfitTable, ForceConvertsAndTheWarningStays) {
  std::filesystem::path save_file;
  const auto result = run_with(epsxe170_table, {tabvox::Save_mode::write, true, catalogue.all()}, save_file);
  ASSERT_FALSE(result.failure) << result.problem();
  EXPECT_TRUE(result.saved);
  EXPECT_TRUE(std::filesystem::exists(save_file));
  const bool warned = std::any_of(result.report.warnings.begin(), result.report.warnings.end(),
                                  [](const auto& w) { return w.kind == tabvox::Warning_kind::source_mismatch; });
  EXPECT_TRUE(warned);
}

TEST_F(MisfitTable, AFewEntriesOutsideAreOnlyWarnedAbout) {
  std::filesystem::path save_file;
  const auto result =
      run_with("<CheatTable><CheatEntries><CheatEntry><Address>00D12120</Address></CheatEntry>"
               "<CheatEntry><Address>00D12220</Address></CheatEntry><CheatEntry><Address>0</Address></CheatEntry>"
               "</CheatEntries></CheatTable>",
               {}, save_file);
  EXPECT_TRUE(result.saved) << result.problem();
}

}  // namespace
