// The job over a table held in memory must do exactly what the file job does with the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conversion_job.h"
#include "entry_error.h"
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
    return tabvox::convert_bytes(source.get(), target.get(), GetParam().mode, GetParam().content);
  }

  tabvox::testing::Temp_folder folder;
};

TEST_P(BytesJob, GivesTheFileJobsBytesOrProblem) {
  std::filesystem::path output;
  const tabvox::Job_result file = from_file(output);
  const tabvox::Bytes_result bytes = from_bytes();
  EXPECT_EQ(file.saved, GetParam().converts) << file.problem;
  ASSERT_EQ(bytes.converted, file.saved) << bytes.problem;
  if (file.saved) {
    EXPECT_EQ(bytes.bytes, tabvox::testing::read_file(output));
  } else {
    EXPECT_EQ(bytes.problem, file.problem.substr(file.problem.find(": ") + 2));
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

TEST(BytesJobFailures, AreThrownAsTheFileJobThrowsThem) {
  const auto source = profile(EPSXE_205);
  const auto duckstation = profile(DUCKSTATION);
  const auto melonds = profile(MELONDS_093);
  const std::string bad = "<CheatTable><CheatEntries>\n<CheatEntry><Description>\"Hero MP\"</Description>"
                          "<Address>zz12</Address></CheatEntry></CheatEntries></CheatTable>";
  try {
    tabvox::convert_bytes(source.get(), duckstation.get(), RELATIVE, bad);
    FAIL() << "a failing entry must be thrown";
  } catch (const tabvox::Entry_error& e) {
    EXPECT_STREQ(e.what(), "line 2, entry \"Hero MP\": Address \"zz12\": not a hexadecimal number");
  }
  EXPECT_THROW(tabvox::convert_bytes(source.get(), melonds.get(), RELATIVE, plain_and_pointer), std::string);
}

}  // namespace
