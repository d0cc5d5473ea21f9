// The published old binary tables in data/binary/, each beside the XML the memory editor builds
// of it. Read, each is that XML byte for byte; detected and converted, each gives what the XML
// gives: the same profiles, the same file, the same report, but for its entries being named by
// their records instead of lines.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "door_run.h"
#include "table/binary_table.h"
#include "tabvox/profile_list.h"
#include "tabvox/request.h"
#include "tabvox/report_json.h"
#include "temp_folder.h"
#include "tree_compare.h"

namespace {

namespace fs = std::filesystem;
using tabvox::testing::read_file;

struct Binary_fixture {
  const char* name;  // without extension: NAME.ct and NAME.xml
  std::uint32_t version;
};

void PrintTo(const Binary_fixture& fixture, std::ostream* out) { *out << fixture.name; }

const Binary_fixture fixtures[] = {
    {"01-v9-epsxe-twisted-metal-2", 9},
    {"02-v7-epsxe-vandal-hearts-2", 7},
    {"03-v9-epsxe-resident-evil-2-leon-comments-tail", 9},
    {"04-v7-epsxe-wild-arms-comments-tail", 7},
    {"05-v7-epsxe-chocobo-dungeon-2-group-code-scripts", 7},
    {"06-v9-epsxe-grandia-8-bytes", 9},
    {"90-synthetic-v8-rules", 8},
};

struct Profile_pair {
  EMU_ID source;
  EMU_ID target;
  MODE mode;
};

// Each table's ePSXe build, onto a relative-address and a static-address target.
constexpr Profile_pair pairs[] = {{EPSXE_170, DUCKSTATION, RELATIVE}, {EPSXE_170, EPSXE_205, STATIC}};

fs::path data(const std::string& file) { return fs::path(REAL_TABLES_DIR) / "binary" / file; }

std::unique_ptr<tinyxml2::XMLDocument> load(const fs::path& path) {
  auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
  EXPECT_EQ(document->LoadFile(path.string().c_str()), tinyxml2::XML_SUCCESS) << path;
  return document;
}

std::unique_ptr<tinyxml2::XMLDocument> parse(const std::string& text) {
  auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
  EXPECT_EQ(document->Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
  return document;
}

std::string without_escaped_crs(std::string text) {
  for (std::size_t at; (at = text.find("&#xD;")) != std::string::npos;) text.erase(at, 5);
  return text;
}

std::vector<std::string> texts(const tabvox::Entry_texts& texts) {
  std::vector<std::string> all{std::string(texts.address.value_or("(none)"))};
  all.insert(all.end(), texts.offsets.begin(), texts.offsets.end());
  return all;
}

class Real_binary_table : public testing::TestWithParam<Binary_fixture> {
 protected:
  fs::path binary() const { return data(std::string(GetParam().name) + ".ct"); }
  fs::path xml() const { return data(std::string(GetParam().name) + ".xml"); }

  tabvox::Outcome convert(const Profile_pair& pair, const fs::path& from, const fs::path& to) {
    const std::unique_ptr<Emulator> source(Emulator::get_instance(pair.source));
    const std::unique_ptr<Emulator> target(Emulator::get_instance(pair.target));
    return tabvox::testing::convert_path({source.get(), target.get(), pair.mode}, from, to);
  }

  tabvox::testing::Temp_folder folder;
};

TEST_P(Real_binary_table, ReadsAsTheXmlTheEditorBuilds) {
  tabvox::Binary_table table;
  ASSERT_EQ(tabvox::read_binary_table(read_file(binary()), table), "");
  EXPECT_EQ(table.version, GetParam().version);
  EXPECT_EQ(table.xml, read_file(xml()));
}

TEST_P(Real_binary_table, LooksMadeForWhatItsXmlLooksMadeFor) {
  const tabvox::Profile_list& profiles = tabvox::testing::catalogue_profiles();
  const tabvox::Table_detection from_binary = tabvox::detect({binary()}, profiles);
  const tabvox::Table_detection from_xml = tabvox::detect({xml()}, profiles);
  ASSERT_FALSE(from_binary.problem) << from_binary.problem->what;
  ASSERT_FALSE(from_xml.problem) << from_xml.problem->what;
  EXPECT_EQ(from_binary.detection.best, from_xml.detection.best);
  EXPECT_EQ(from_binary.detection.scores, from_xml.detection.scores);
  EXPECT_EQ(from_binary.detection.entries, from_xml.detection.entries);
}

TEST_P(Real_binary_table, ConvertsAsItsXmlConverts) {
  for (const Profile_pair& pair : pairs) {
    SCOPED_TRACE(pair.mode == RELATIVE ? "to a relative-address target" : "to a static-address target");
    const tabvox::Outcome from_binary = convert(pair, binary(), folder / "from-binary.ct");
    const tabvox::Outcome from_xml = convert(pair, xml(), folder / "from-xml.ct");
    ASSERT_TRUE(from_binary.saved) << tabvox::testing::problem_of(from_binary);
    ASSERT_TRUE(from_xml.saved) << tabvox::testing::problem_of(from_xml);
    EXPECT_EQ(read_file(folder / "from-binary.ct"), read_file(folder / "from-xml.ct"));
    EXPECT_EQ(tabvox::testing::difference_outside_addresses(*load(folder / "from-xml.ct"), *load(folder / "from-binary.ct")),
              "");
    // Everything but the addresses passes through as the editor's XML has it, but for the CRs of
    // its scripts' CR LF line ends: the saved table holds them as they are, and a reader turns
    // CR LF into a line feed.
    EXPECT_EQ(tabvox::testing::difference_outside_addresses(*parse(without_escaped_crs(read_file(xml()))),
                                                             *load(folder / "from-binary.ct")),
              "");

    const tabvox::Report& report = from_binary.report;
    EXPECT_EQ(report.binary_version, GetParam().version);
    EXPECT_FALSE(from_xml.report.binary_version);
    tabvox::Binary_table table;
    ASSERT_EQ(tabvox::read_binary_table(read_file(binary()), table), "");
    ASSERT_EQ(report.entries.size(), from_xml.report.entries.size());
    ASSERT_EQ(report.entries.size(), table.entry_records.size());
    for (std::size_t i = 0; i < report.entries.size(); ++i) {
      const tabvox::Entry_record is = report.entries[i];
      const tabvox::Entry_record was = from_xml.report.entries[i];
      SCOPED_TRACE("entry at line " + std::to_string(was.line) + " of the XML");
      EXPECT_EQ(is.line, 0);
      EXPECT_EQ(is.record.value_or(0), table.entry_records[i]);
      EXPECT_FALSE(was.record);
      EXPECT_EQ(is.description, was.description);
      EXPECT_EQ(is.status, was.status);
      EXPECT_EQ(is.reason, was.reason);
      EXPECT_EQ(texts(is.before), texts(was.before));
      EXPECT_EQ(is.after.has_value(), was.after.has_value());
      if (is.after && was.after) {
        EXPECT_EQ(texts(*is.after), texts(*was.after));
      }
      EXPECT_EQ(is.location, was.location);
    }
    ASSERT_EQ(report.warnings.size(), from_xml.report.warnings.size());
    for (std::size_t i = 0; i < report.warnings.size(); ++i) {
      EXPECT_EQ(report.warnings[i].message, from_xml.report.warnings[i].message);
      EXPECT_FALSE(report.warnings[i].line);
      EXPECT_EQ(report.warnings[i].record.has_value(), from_xml.report.warnings[i].line.has_value());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Published, Real_binary_table, testing::ValuesIn(fixtures),
                         [](const testing::TestParamInfo<Binary_fixture>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Converted in place, an old binary table is replaced by the XML table.
TEST(RealBinaryTable, ConvertedOntoItselfBecomesAnXmlTable) {
  tabvox::testing::Temp_folder folder;
  const fs::path input = folder.write("old.ct", read_file(data("01-v9-epsxe-twisted-metal-2.ct")));
  const std::unique_ptr<Emulator> source(Emulator::get_instance(EPSXE_170));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(DUCKSTATION));
  const tabvox::testing::Choice choice{source.get(), target.get(), RELATIVE};
  ASSERT_TRUE(tabvox::testing::convert_path(choice, input, input).saved);
  const fs::path from_xml = folder / "from-xml.ct";
  ASSERT_TRUE(tabvox::testing::convert_path(choice, data("01-v9-epsxe-twisted-metal-2.xml"), from_xml).saved);
  EXPECT_EQ(read_file(input), read_file(from_xml));
  EXPECT_TRUE(read_file(input).starts_with("<?xml"));
}

// The JSON report names the entries of an old binary table by their records, and says its version.
TEST(RealBinaryTable, JsonReportNamesRecords) {
  const std::unique_ptr<Emulator> source(Emulator::get_instance(EPSXE_170));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(DUCKSTATION));
  const tabvox::testing::Choice dry_run{source.get(), target.get(), RELATIVE, false, true};
  tabvox::Report_input run{"old.ct", std::nullopt, true, {}};
  run.outcome = tabvox::testing::convert_path(dry_run, data("90-synthetic-v8-rules.ct"), "unused.ct");
  const nlohmann::json report = nlohmann::json::parse(tabvox::json_report({run}));
  const nlohmann::json& only = report.at("inputs").at(0);
  EXPECT_EQ(only.at("binary_version"), 8);
  const nlohmann::json& entries = only.at("entries");
  // The records at the top level, then group 1's header and records, then group 2's.
  std::vector<nlohmann::json> records;
  for (const nlohmann::json& entry : entries) {
    EXPECT_EQ(entry.at("line"), 0);
    records.push_back(entry.at("record"));
  }
  EXPECT_EQ(records, (std::vector<nlohmann::json>{1, 2, 3, 6, 7, 8, nullptr, 5, 9, nullptr, 4}));
  bool outside_memory = false;
  for (const nlohmann::json& warning : only.at("warnings")) {
    if (warning.at("kind") != "outside-memory") continue;
    outside_memory = true;
    EXPECT_TRUE(warning.at("line").is_null());
    EXPECT_EQ(warning.at("record"), 3);
    break;
  }
  EXPECT_TRUE(outside_memory);

  // The XML beside it has lines, and its report none of these keys.
  run.outcome = tabvox::testing::convert_path(dry_run, data("90-synthetic-v8-rules.xml"), "unused.ct");
  const nlohmann::json xml = nlohmann::json::parse(tabvox::json_report({run})).at("inputs").at(0);
  EXPECT_FALSE(xml.contains("binary_version"));
  EXPECT_FALSE(xml.at("entries").at(0).contains("record"));
  EXPECT_FALSE(xml.at("warnings").at(0).contains("record"));
}

}  // namespace
