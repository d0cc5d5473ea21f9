// The job over a table held in memory must do exactly what the file job does with the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/conversion_job.h"
#include "tabvox/report_text.h"
#include "temp_folder.h"
#include "xml_support.h"

namespace {

using tabvox::test::profile;

struct Bytes_case {
  const char* name;
  std::string content;
  EMU_ID target;
  MODE mode;
  bool converts;
};

std::ostream& operator<<(std::ostream& out, const Bytes_case& c) { return out << c.name; }

class BytesJob : public testing::TestWithParam<Bytes_case> {
 protected:
  tabvox::Job_result from_file(std::filesystem::path& output) {
    const auto source = profile(EPSXE_205);
    const auto target = profile(GetParam().target);
    output = folder / "out.ct";
    return tabvox::convert_file(source.get(), target.get(), GetParam().mode,
                                folder.write("in.ct", GetParam().content), output);
  }

  tabvox::Bytes_result from_bytes() {
    const auto source = profile(EPSXE_205);
    const auto target = profile(GetParam().target);
    return tabvox::convert_bytes(source.get(), target.get(), GetParam().mode, GetParam().content, "in.ct");
  }

  tabvox::testing::Temp_folder folder;
};

TEST_P(BytesJob, GivesTheFileJobsBytesOrProblem) {
  std::filesystem::path output;
  const tabvox::Job_result file = from_file(output);
  const tabvox::Bytes_result bytes = from_bytes();
  EXPECT_EQ(file.saved, GetParam().converts) << file.problem();
  ASSERT_EQ(!bytes.result.failure, file.saved) << bytes.result.problem();
  EXPECT_EQ(bytes.result.report.entries.size(), file.report.entries.size());
  if (file.saved) {
    EXPECT_EQ(bytes.bytes, tabvox::testing::read_file(output));
    EXPECT_EQ(bytes.result.message, std::string(tabvox::success_text) + "in_converted.ct");
  } else {
    EXPECT_EQ(bytes.result.failure->stage, file.failure->stage);
    EXPECT_EQ(bytes.result.failure->reason, file.failure->reason);
    EXPECT_TRUE(bytes.bytes.empty());
  }
}

const std::string plain_and_pointer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CheatTable>\n  <CheatEntries>\n"
    "    <CheatEntry><Description>\"Gold\"</Description><Address>00D9C8A4</Address></CheatEntry>\n"
    "    <CheatEntry><Address>\"ePSXe.exe\"+A8C0F0</Address><Offsets><Offset>4</Offset></Offsets></CheatEntry>\n"
    "  </CheatEntries>\n</CheatTable>\n";

INSTANTIATE_TEST_SUITE_P(
    Tables, BytesJob,
    testing::Values(Bytes_case{"static", plain_and_pointer, EPSXE_202, STATIC, true},
                    Bytes_case{"relative", plain_and_pointer, DUCKSTATION, RELATIVE, true},
                    Bytes_case{"empty", "", DUCKSTATION, RELATIVE, false},
                    Bytes_case{"malformed", "<CheatTable>\n<CheatEntries>\n</CheatTable>", DUCKSTATION, RELATIVE, false},
                    Bytes_case{"utf16", std::string("\xFF\xFE<\0C\0", 6), DUCKSTATION, RELATIVE, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BytesJobFailures, AreReportedAsTheFileJobReportsThem) {
  const auto source = profile(EPSXE_205);
  const auto duckstation = profile(DUCKSTATION);
  const auto melonds = profile(MELONDS_093);
  const std::string bad = "<CheatTable><CheatEntries>\n<CheatEntry><Description>\"Hero MP\"</Description>"
                          "<Address>?12</Address></CheatEntry></CheatEntries></CheatTable>";

  const tabvox::Bytes_result failing = tabvox::convert_bytes(source.get(), duckstation.get(), RELATIVE, bad, "in.ct");
  ASSERT_TRUE(failing.result.failure);
  EXPECT_EQ(failing.result.failure->stage, tabvox::Job_stage::convert);
  EXPECT_EQ(tabvox::failed_entries_text(failing.result.report, 10),
            "line 2, entry \"Hero MP\": Address \"?12\": not a hexadecimal number");
  EXPECT_TRUE(failing.bytes.empty());

  const tabvox::Bytes_result mismatch =
      tabvox::convert_bytes(source.get(), melonds.get(), RELATIVE, plain_and_pointer, "in.ct");
  ASSERT_TRUE(mismatch.result.failure);
  EXPECT_EQ(mismatch.result.failure->reason, "Unmatched Console Type");
}

}  // namespace
