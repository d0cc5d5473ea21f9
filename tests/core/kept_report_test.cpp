// The report of a job keeps the converted document and reads its records from it; it must show
// exactly what a report holding copies shows, however the rewrites changed the document.
#include <gtest/gtest.h>

#include <string>

#include "convert/base_manager.h"
#include "door_run.h"
#include "tabvox/profile_list.h"
#include "tabvox/report_text.h"
#include "xml_support.h"

namespace {

struct Kept_case {
  const char* name;
  const char* target;  // a catalogue key, or "any" for the any-profile of the console
  MODE mode;
};

std::ostream& operator<<(std::ostream& out, const Kept_case& c) { return out << c.name; }

// Rewrites that replace Address texts, remove whole Offsets lists or the Offsets after the first,
// and add lists; texts the library decodes in place (entities, CDATA); an entry that stays as it
// is, nested in a group; and, when `failing`, an entry that fails (the table then gets no finder
// entry).
std::string table(bool failing) {
  return "<CheatTable><CheatEntries>\n"
         "<CheatEntry><Description>\"Group &amp; co\"</Description><CheatEntries>\n"
         "<CheatEntry><Description>Plain</Description><Address>&quot;ePSXe.exe&quot;+A82120</Address></CheatEntry>\n"
         "<CheatEntry><Address>+4</Address></CheatEntry>\n"
         "</CheatEntries></CheatEntry>\n"
         "<CheatEntry><Address>&quot;ePSXe.exe&quot;+4E8E8</Address>"
         "<Offsets><Offset>8</Offset><Offset><![CDATA[1C]]></Offset><Offset/></Offsets></CheatEntry>\n"
         "<CheatEntry><Address/><Offsets><Offset>10</Offset></Offsets><Offsets><Offset>kept</Offset></Offsets>"
         "</CheatEntry>\n" +
         std::string(failing ? "<CheatEntry><Description>Bad</Description><Address>1<!-- x --></Address></CheatEntry>\n"
                             : "") +
         "<CheatEntry><Address>00D12120</Address></CheatEntry>\n"
         "</CheatEntries></CheatTable>\n";
}

// The text view, and whether each entry was a pointer entry as it was read (which the text
// does not show).
std::string shown(const tabvox::Report& report) {
  std::string text = tabvox::report_text(report) + "pointer entries: ";
  for (const tabvox::Entry_record& record : report.entries) text += record.pointer ? 'P' : '-';
  return text;
}

class KeptReport : public testing::TestWithParam<Kept_case> {};

TEST_P(KeptReport, ShowsWhatACopiedReportShows) {
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "with a failing entry" : "all converted");
    std::string expected, kept, copied;
    {
      const tabvox::Profile_list profiles;
      Emulator* source = profiles.find("epsxe205");
      Emulator* target =
          std::string(GetParam().target) == "any" ? profiles.any_for("PSX") : profiles.find(GetParam().target);
      auto document = tabvox::test::parse(table(failing));
      expected = shown(Base_manager(source, target, GetParam().mode).convert(document.get()));

      // Read once its profiles and the bytes it was made from are gone.
      const tabvox::Report report =
          tabvox::testing::convert_text({source, target, GetParam().mode}, table(failing)).report;
      copied = shown(report.standalone());
      kept = shown(report);
    }
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(copied, expected);
    EXPECT_NE(expected.find("\"ePSXe.exe\"+A82120 → "), std::string::npos) << expected;
    EXPECT_NE(expected.find("\"ePSXe.exe\"+4E8E8 [8, 1C, ] → "), std::string::npos) << expected;
    EXPECT_NE(expected.find("pointer entries: ---PP"), std::string::npos) << expected;
    EXPECT_EQ(expected.find("Address holds an XML comment") != std::string::npos, failing) << expected;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, KeptReport,
                         testing::Values(Kept_case{"Static", "epsxe202", STATIC},
                                         Kept_case{"Relative", "duckstation", RELATIVE},
                                         Kept_case{"StaticTargetRelative", "epsxe202", RELATIVE},
                                         Kept_case{"Any", "any", RELATIVE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
