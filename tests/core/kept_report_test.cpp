// The report of a job keeps the converted document and reads its records from it; it must show
// exactly what a report holding copies shows, however the rewrites changed the document.
#include <gtest/gtest.h>

#include <string>

#include "base_manager.h"
#include "conversion_job.h"
#include "report_text.h"
#include "xml_support.h"

namespace {

using tabvox::test::profile;

struct Kept_case {
  const char* name;
  EMU_ID target;
  MODE mode;
};

std::ostream& operator<<(std::ostream& out, const Kept_case& c) { return out << c.name; }

// Rewrites that replace Address texts, remove whole Offsets lists or the Offsets after the first,
// and add lists; texts the library decodes in place (entities, CDATA); an entry that fails and
// one that stays as it is, nested in a group.
const std::string table =
    "<CheatTable><CheatEntries>\n"
    "<CheatEntry><Description>\"Group &amp; co\"</Description><CheatEntries>\n"
    "<CheatEntry><Description>Plain</Description><Address>&quot;ePSXe.exe&quot;+A82120</Address></CheatEntry>\n"
    "<CheatEntry><Address>+4</Address></CheatEntry>\n"
    "</CheatEntries></CheatEntry>\n"
    "<CheatEntry><Address>x</Address><Offsets><Offset>8</Offset><Offset><![CDATA[1C]]></Offset><Offset/></Offsets>"
    "</CheatEntry>\n"
    "<CheatEntry><Address/><Offsets><Offset>10</Offset></Offsets><Offsets><Offset>kept</Offset></Offsets></CheatEntry>\n"
    "<CheatEntry><Description>Bad</Description><Address>zz</Address></CheatEntry>\n"
    "<CheatEntry><Address>00D12120</Address></CheatEntry>\n"
    "</CheatEntries></CheatTable>\n";

class KeptReport : public testing::TestWithParam<Kept_case> {};

TEST_P(KeptReport, ShowsWhatACopiedReportShows) {
  std::string expected, kept, copied;
  {
    const auto source = profile(EPSXE_205);
    const auto target = profile(GetParam().target);
    auto document = tabvox::test::parse(table);
    expected = tabvox::report_text(Base_manager(source.get(), target.get(), GetParam().mode).convert(document.get()));

    // Read once its profiles and the bytes it was made from are gone.
    const tabvox::Report report =
        tabvox::convert_bytes(source.get(), target.get(), GetParam().mode, std::string(table), "in.ct").result.report;
    copied = tabvox::report_text(report.standalone());
    kept = tabvox::report_text(report);
  }
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(copied, expected);
  EXPECT_NE(expected.find("\"ePSXe.exe\"+A82120 → "), std::string::npos) << expected;
  EXPECT_NE(expected.find("x [8, 1C, ] → "), std::string::npos) << expected;
}

INSTANTIATE_TEST_SUITE_P(Targets, KeptReport,
                         testing::Values(Kept_case{"Static", EPSXE_202, STATIC},
                                         Kept_case{"Relative", DUCKSTATION, RELATIVE},
                                         Kept_case{"StaticTargetRelative", EPSXE_202, RELATIVE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
