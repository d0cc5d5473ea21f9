// The job over a table held in memory must do exactly what the file job does with the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "binary_table_bytes.h"
#include "door_run.h"
#include "tabvox/report_text.h"
#include "temp_folder.h"
#include "xml_support.h"

namespace {

using tabvox::test::profile;

// One table fed to both jobs: its content, the target profile, the mode, and whether the file job
// should save a converted table.
struct Bytes_case {
  const char* name;
  std::string content;
  EMU_ID target;
  MODE mode;
  bool converts;
};

std::ostream& operator<<(std::ostream& out, const Bytes_case& c) { return out << c.name; }

// Both jobs convert from the EPSXE_205 profile to the case's target, so any difference comes only
// from where the table is read from and written to.
class BytesJob : public testing::TestWithParam<Bytes_case> {
 protected:
  // Writes the content to in.ct in the fixture's folder and converts it to out.ct there, which the
  // test then reads back.
  tabvox::Outcome from_file() {
    const auto source = profile(EPSXE_205);
    const auto target = profile(GetParam().target);
    return tabvox::testing::convert_path({source.get(), target.get(), GetParam().mode},
                                         folder.write("in.ct", GetParam().content), folder / "out.ct");
  }

  // Uses the same profiles and mode, but the content goes in as text and the result comes back in
  // the outcome's bytes, with no file.
  tabvox::Outcome from_bytes() {
    const auto source = profile(EPSXE_205);
    const auto target = profile(GetParam().target);
    return tabvox::testing::convert_text({source.get(), target.get(), GetParam().mode}, GetParam().content);
  }

  // A member of the fixture, so each case has its own folder; from_file writes both in.ct and
  // out.ct into it.
  tabvox::testing::Temp_folder folder;
};

// The file job's result is first checked against the case; then the bytes job must match its
// status and its number of report entries.
TEST_P(BytesJob, GivesTheFileJobsBytesOrProblem) {
  const tabvox::Outcome file = from_file();
  const tabvox::Outcome bytes = from_bytes();
  EXPECT_EQ(file.saved, GetParam().converts) << tabvox::testing::problem_of(file);
  ASSERT_EQ(bytes.status, file.status) << tabvox::testing::problem_of(bytes);
  // The bytes job never writes a file, so saved stays false even when it converts.
  EXPECT_FALSE(bytes.saved);
  EXPECT_EQ(bytes.report.entries.size(), file.report.entries.size());
  if (file.saved) {
    // On success, its bytes must equal what the file job wrote to out.ct.
    EXPECT_EQ(bytes.bytes, tabvox::testing::read_file(folder / "out.ct"));
  } else {
    // A failing bytes job gives the same stage and message, and no bytes at all.
    EXPECT_EQ(bytes.problem->stage, file.problem->stage);
    EXPECT_EQ(bytes.problem->what, file.problem->what);
    EXPECT_TRUE(bytes.bytes.empty());
  }
}

// One plain entry and one pointer entry with a single offset, whose base names the module in
// quotes.
const std::string plain_and_pointer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CheatTable>\n  <CheatEntries>\n"
    "    <CheatEntry><Description>\"Gold\"</Description><Address>00D9C8A4</Address></CheatEntry>\n"
    "    <CheatEntry><Address>\"ePSXe.exe\"+A8C0F0</Address><Offsets><Offset>4</Offset></Offsets></CheatEntry>\n"
    "  </CheatEntries>\n</CheatTable>\n";

// An old binary table with a plain and a pointer record.
std::string binary_table() {
  // Mirrors plain_and_pointer: gold keeps an address text, while the pointer's empty text leaves
  // its address to the one step, whose text is the quoted base and whose offset is 4.
  tabvox::testing::Binary_record gold, pointer;
  gold.address_text = "00D9C8A4";
  pointer.address_text.clear();
  pointer.steps = {{0, 4, "\"ePSXe.exe\"+A8C0F0"}};
  return tabvox::testing::binary_table_bytes({9, {gold, pointer}, {}, ""});
}

// Cut to its first 60 bytes, the binary table must be refused by both jobs alike, as must an empty
// text, an unclosed CheatEntries element and a UTF-16 text.
INSTANTIATE_TEST_SUITE_P(
    Tables, BytesJob,
    testing::Values(Bytes_case{"static", plain_and_pointer, EPSXE_202, STATIC, true},
                    Bytes_case{"relative", plain_and_pointer, DUCKSTATION, RELATIVE, true},
                    Bytes_case{"empty", "", DUCKSTATION, RELATIVE, false},
                    Bytes_case{"malformed", "<CheatTable>\n<CheatEntries>\n</CheatTable>", DUCKSTATION, RELATIVE, false},
                    Bytes_case{"utf16", std::string("\xFF\xFE<\0C\0", 6), DUCKSTATION, RELATIVE, false},
                    Bytes_case{"binary", binary_table(), DUCKSTATION, RELATIVE, true},
                    Bytes_case{"binary_cut_short", binary_table().substr(0, 60), DUCKSTATION, RELATIVE, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BytesJobFailures, AreReportedAsTheFileJobReportsThem) {
  const auto source = profile(EPSXE_205);
  const auto duckstation = profile(DUCKSTATION);
  const auto melonds = profile(MELONDS_093);
  const std::string bad = "<CheatTable><CheatEntries>\n<CheatEntry><Description>\"Hero MP\"</Description>"
                          "<Address>?12</Address></CheatEntry></CheatEntries></CheatTable>";

  // The address "?12" fails in the convert stage. The entry sits on the text's second line, which
  // failed_entries_text reports together with the entry's description.
  const tabvox::Outcome failing = tabvox::testing::convert_text({source.get(), duckstation.get(), RELATIVE}, bad);
  ASSERT_TRUE(failing.problem);
  EXPECT_EQ(failing.problem->stage, tabvox::Stage::convert);
  EXPECT_EQ(tabvox::failed_entries_text(failing.report, 10),
            "line 2, entry \"Hero MP\": Address \"?12\": not a hexadecimal number");
  EXPECT_TRUE(failing.bytes.empty());

  // Converting the plain table from the EPSXE_205 profile to MELONDS_093 is refused with
  // "Unmatched Console Type".
  const tabvox::Outcome mismatch =
      tabvox::testing::convert_text({source.get(), melonds.get(), RELATIVE}, plain_and_pointer);
  ASSERT_TRUE(mismatch.problem);
  EXPECT_EQ(mismatch.problem->what, "Unmatched Console Type");
}

}  // namespace
