// The JSON report holds valid UTF-8 whatever the table's bytes and the file's name: texts of a
// table in a declared single-byte encoding decoded, control characters as JSON escapes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>

#include "door_run.h"
#include "tabvox/report_json.h"

namespace {

tabvox::Outcome converted(const std::string& table) {
  // The outcome names its profiles: they must outlive it.
  const tabvox::Profile_list& profiles = tabvox::testing::catalogue_profiles();
  return tabvox::testing::convert_text({profiles.find("epsxe205"), profiles.find("epsxe170"), STATIC}, table, "game.ct");
}

TEST(Json_report, decodes_a_declared_single_byte_encoding_and_escapes_control_characters) {
  const std::string table =
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<CheatTable><CheatEntries><CheatEntry>"
      "<Description>\"Caf\xE9 \x80\"</Description><Address>00D12120</Address></CheatEntry></CheatEntries></CheatTable>";
  tabvox::Report_input input{"game\x1B]0;t\x07\n.ct", std::nullopt, false, converted(table)};

  const std::string text = tabvox::json_report({input});

  EXPECT_NE(text.find(R"("input":"game\u001b]0;t\u0007\n.ct")"), std::string::npos) << text;
  const nlohmann::json report = nlohmann::json::parse(text);
  const nlohmann::json& entry = report.at("inputs").at(0).at("entries").at(0);
  EXPECT_EQ(entry.at("description"), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(report.at("inputs").at(0).at("input"), "game\x1B]0;t\x07\n.ct");
}

}  // namespace
