// Every published table in data/ goes through the whole job for a spread of profile pairs and
// both output styles. What each entry must become is worked out apart from the converter
// (expected_conversion.h); the converted file, the job's report and its JSON form must all say
// the same, and everything outside addresses must pass through untouched.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door_run.h"
#include "tabvox/request.h"
#include "expected_conversion.h"
#include "tabvox/profile_list.h"
#include "tabvox/report_json.h"
#include "tabvox/report_text.h"
#include "temp_folder.h"
#include "tree_compare.h"

namespace {

namespace fs = std::filesystem;
using tabvox::expected::Fate;
using tabvox::expected::Layout;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

struct Failing_entry {
  int line;
  std::string description;
};

struct Real_table {
  std::string file;
  // The first entry the conversion refuses when the source keeps console memory at a fixed
  // address (and so has a module base to read "module.exe+offset" against), and when it does not.
  std::optional<Failing_entry> from_static_source;
  std::optional<Failing_entry> from_relative_source;
};

// Readable, stable test names: "01_psx_epsxe_armored_core".
std::string test_name(const Real_table& table) {
  std::string name = table.file.substr(0, table.file.rfind(".ct"));
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

void PrintTo(const Real_table& table, std::ostream* out) { *out << table.file; }

// Symbol-based addresses ("baseRAMAddr+1CE758") and parent-relative ones ("+16C82E", "-10")
// stay as they are; module-relative ones ("ePSXe.exe+585CC4") need the source's module base.
const Real_table real_tables[] = {
    {"01-psx-epsxe-armored-core.ct", {}, Failing_entry{4, "Credits"}},
    {"03-psx-epsxe-yugioh-fm.ct", {}, Failing_entry{4, "Player Life points"}},
    {"05-psx-epsxe-bof4-absolute-mixed.ct", {}, Failing_entry{11, "Ryo HP Kapasitas"}},
    {"07-psx-epsxe-digimon-pal-german.ct", {}, Failing_entry{4, "Max LE (Max 9999)"}},
    {"09-psx-xebra-quoted-module-relative-children.ct", {}, {}},
    {"11-psx-epsxe-lod-absolute-mixed-case-hex.ct", {}, Failing_entry{24, "Dart Add 3"}},
    {"13-pc-comment-after-root-hotkeys.ct", {}, {}},
    {"15-pc-generated-single-quote-decl-no-final-newline.ct", Failing_entry{242, "XP Factor (0 to 100 recommended)"},
     Failing_entry{242, "XP Factor (0 to 100 recommended)"}},
    {"17-pc-tiny-quoted-module-7level-pointer.ct", {}, {}},
    {"19-pc-ce-tutorial-pointer-offset0.ct", {}, Failing_entry{15, "Step 6: Pointer"}},
    {"21-ps2-pcsx2-emurpm-native-addresses.ct", {}, {}},
    {"23-nds-aob-symbol-relative-children-tempest.ct", {}, {}},
    {"25-pc-negative-relative-child-addresses-multi-offsets.ct", {}, {}},
    {"27-psx-duckstation-aware-symbol-groupheader-relative.ct", {}, {}},
    {"29-pc-large-517k-symbol-pointer-chains-aa-hotkeys.ct", {}, {}},
};

// The profiles' numbers as the emulators' builds lay out memory, written out apart from the catalogue.
const std::map<EMU_ID, Layout> layouts = {
    {EPSXE_205, {"epsxe205", true, 0xD12020, 0x290000, R"("ePSXe.exe"+4E8E8)"}},
    {EPSXE_202, {"epsxe202", true, 0x935140, 0x1280000, R"("ePSXe.exe"+34128)"}},
    {EPSXE_190, {"epsxe190", true, 0xA579A0, 0x400000, R"("ePSXe.exe"+19D48)"}},
    {EPSXE_170, {"epsxe170", true, 0x94C020, 0x400000, R"("ePSXe.exe"+19398)"}},
    {PSXFIN_113, {"psxfin", false, 0, std::nullopt, R"("psxfin.exe"+171A5C)"}},
    {DUCKSTATION, {"duckstation", false, 0, std::nullopt, R"("duckstation-qt-x64-ReleaseLTCG.exe"+6D16D8)"}},
    {MEDNAFEN_1213, {"mednafen", true, 0x24D4080, 0x400000, R"("mednafen.exe"+15AF44)"}},
    {PCSXR_PGXP, {"pcsxr-pgxp", false, 0, std::nullopt, R"("pcsxr-pgxp.exe"+D8BD8)"}},
    {DESMUME_0911_X64, {"desmume", true, 0x145411250, 0x140000000, R"("DeSmuME_0.9.11_x64.exe"+44A828)"}},
    {MELONDS_093, {"melonds", false, 0, std::nullopt, R"("melonDS.exe"+1BBB148)"}},
};

struct Profile_pair {
  EMU_ID source;
  EMU_ID target;
};

// Static and relative profiles on both sides, for both consoles, and a profile onto itself.
constexpr Profile_pair profile_pairs[] = {
    {EPSXE_205, EPSXE_170},    {EPSXE_170, EPSXE_205},      {EPSXE_205, DUCKSTATION},
    {MEDNAFEN_1213, PSXFIN_113}, {DUCKSTATION, MEDNAFEN_1213}, {PSXFIN_113, EPSXE_202},
    {PSXFIN_113, PCSXR_PGXP},  {DUCKSTATION, DUCKSTATION},  {DESMUME_0911_X64, MELONDS_093},
    {MELONDS_093, DESMUME_0911_X64}, {DESMUME_0911_X64, DESMUME_0911_X64}, {MELONDS_093, MELONDS_093},
};

// Pairs of static-address profiles for the there-and-back conversion. The way there goes to
// console memory placed higher, so no address of these tables wraps below zero on the way.
constexpr Profile_pair static_pairs[] = {
    {EPSXE_170, EPSXE_205}, {EPSXE_190, MEDNAFEN_1213}, {DESMUME_0911_X64, DESMUME_0911_X64}};

constexpr MODE modes[] = {STATIC, RELATIVE};

std::unique_ptr<XMLDocument> load(const fs::path& path) {
  auto document = std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
  EXPECT_EQ(document->LoadFile(path.string().c_str()), tinyxml2::XML_SUCCESS) << path;
  return document;
}

std::vector<const XMLElement*> entries_of(const XMLDocument& document) {
  return tabvox::expected::entries_of(document.FirstChildElement("CheatTable"));
}

std::vector<tabvox::expected::Entry> expected_entries(const XMLDocument& original, const Profile_pair& pair, MODE mode) {
  std::vector<tabvox::expected::Entry> all;
  for (const XMLElement* entry : entries_of(original)) {
    all.push_back(tabvox::expected::converted(*entry, layouts.at(pair.source), layouts.at(pair.target), mode == RELATIVE));
  }
  return all;
}

std::string description(const tinyxml2::XMLElement& entry) {
  const XMLElement* element = entry.FirstChildElement("Description");
  std::string text = element != nullptr && element->GetText() != nullptr ? element->GetText() : "";
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

nlohmann::json json_texts(const tabvox::expected::Entry& entry) {
  return {{"address", entry.address ? nlohmann::json(*entry.address) : nlohmann::json(nullptr)},
          {"offsets", entry.offsets}};
}

std::string status_of(Fate fate) {
  return fate == Fate::converted ? "converted" : fate == Fate::failed ? "failed" : "unchanged";
}

std::uint64_t console_memory_size(EMU_ID profile) {
  return profile == DESMUME_0911_X64 || profile == MELONDS_093 ? 0x400000 : 0x200000;
}

// More than half of the converted entries with a known place lie outside the source's console
// memory: the table was made for another emulator, and converting it is refused.
bool misfits(const std::vector<tabvox::expected::Entry>& entries, EMU_ID source) {
  std::size_t located = 0, outside = 0;
  for (const tabvox::expected::Entry& entry : entries) {
    if (entry.fate != Fate::converted || !entry.location) continue;
    ++located;
    if (*entry.location < 0 || static_cast<std::uint64_t>(*entry.location) >= console_memory_size(source)) ++outside;
  }
  return outside * 2 > located;
}

class Real_table_test : public ::testing::TestWithParam<Real_table> {
 protected:
  void SetUp() override {
    input = fs::path(REAL_TABLES_DIR) / GetParam().file;
    original = load(input);
  }

  tabvox::Outcome run(const Profile_pair& pair, MODE mode, const fs::path& from, const fs::path& to,
                         bool force = false) {
    // The catalogue's own profiles, which outlive the outcome that names them.
    const std::vector<Emulator*>& catalogue = tabvox::testing::catalogue_profiles().all();
    Emulator* source = catalogue.at(static_cast<std::size_t>(pair.source) - 1);
    Emulator* target = catalogue.at(static_cast<std::size_t>(pair.target) - 1);
    return tabvox::testing::convert_path({source, target, mode, force}, from, to);
  }

  // The first failing entry is the one the table's row names; nothing is written then.
  void expect_refusal(const tabvox::Outcome& result, const Profile_pair& pair, const fs::path& output) {
    const std::optional<Failing_entry> named =
        layouts.at(pair.source).fixed ? GetParam().from_static_source : GetParam().from_relative_source;
    ASSERT_TRUE(named) << tabvox::failed_entries_text(result.report, 3);
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->stage, tabvox::Stage::convert);
    for (const tabvox::Entry_record& record : result.report.entries) {
      if (record.status != tabvox::Entry_status::failed) continue;
      EXPECT_EQ(record.line, named->line);
      EXPECT_EQ(record.description.value_or(""), named->description);
      break;
    }
    EXPECT_FALSE(fs::exists(output)) << "a failed conversion wrote " << output;
  }

  tabvox::testing::Temp_folder folder;
  fs::path input;
  std::unique_ptr<XMLDocument> original;
};

TEST_P(Real_table_test, every_entry_becomes_what_the_rules_say) {
  for (const Profile_pair& pair : profile_pairs) {
    for (const MODE mode : modes) {
      SCOPED_TRACE(testing::Message() << "from " << layouts.at(pair.source).name << " to "
                                      << layouts.at(pair.target).name << (mode == RELATIVE ? ", relative" : ", static"));
      const std::vector<tabvox::expected::Entry> expected = expected_entries(*original, pair, mode);
      const fs::path output = folder / "converted.ct";
      const tabvox::Outcome result = run(pair, mode, input, output);

      ASSERT_EQ(result.report.entries.size(), expected.size());
      bool any_fails = false;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(status_name(result.report.entries[i].status), status_of(expected[i].fate))
            << "line " << expected[i].line;
        EXPECT_EQ(result.report.entries[i].location, expected[i].location) << "line " << expected[i].line;
        any_fails = any_fails || expected[i].fate == Fate::failed;
      }
      if (any_fails) {
        expect_refusal(result, pair, output);
        continue;
      }
      if (misfits(expected, pair.source)) {
        ASSERT_TRUE(result.problem) << "a table that does not fit its source was converted";
        EXPECT_EQ(result.problem->stage, tabvox::Stage::check);
        EXPECT_FALSE(fs::exists(output));
        ASSERT_TRUE(run(pair, mode, input, output, true).saved) << "forced";
      } else {
        ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
      }
      const auto converted = load(output);
      EXPECT_EQ(tabvox::testing::difference_outside_addresses(*original, *converted), "");

      const std::vector<const XMLElement*> before = entries_of(*original);
      const std::vector<const XMLElement*> after = entries_of(*converted);
      ASSERT_EQ(after.size(), expected.size());
      for (std::size_t i = 0; i < after.size(); ++i) {
        const tabvox::expected::Entry found = tabvox::expected::as_found(*after[i]);
        EXPECT_EQ(found.address, expected[i].address) << "line " << expected[i].line;
        EXPECT_EQ(found.offsets, expected[i].offsets) << "line " << expected[i].line;
        // Under the target's pointer only the step into console memory is left.
        if (expected[i].fate == Fate::converted) {
          EXPECT_LE(found.offsets.size(), 1u) << "line " << expected[i].line;
        }
        if (expected[i].symbol_based) {
          tinyxml2::XMLPrinter was, is;
          before[i]->FirstChildElement("Address")->Accept(&was);
          after[i]->FirstChildElement("Address")->Accept(&is);
          EXPECT_STREQ(is.CStr(), was.CStr());
          EXPECT_EQ(after[i]->FirstChildElement("Offsets"), nullptr) << "line " << expected[i].line;
        }
      }
      fs::remove(output);
    }
  }
}

// The JSON report of a run parses, and each record says what the output file holds.
TEST_P(Real_table_test, json_report_agrees_with_the_output_file) {
  for (const Profile_pair& pair : {Profile_pair{EPSXE_205, DUCKSTATION}, Profile_pair{MELONDS_093, DESMUME_0911_X64}}) {
    SCOPED_TRACE(layouts.at(pair.target).name);
    const fs::path output = folder / "converted.ct";
    tabvox::Report_input run_input{input.string(), output.string(), false, run(pair, STATIC, input, output, true)};
    const bool saved = run_input.outcome.saved;
    const nlohmann::json report = nlohmann::json::parse(tabvox::json_report({run_input}));
    ASSERT_EQ(report.at("tabvox_report"), 1);
    const nlohmann::json& only = report.at("inputs").at(0);
    EXPECT_EQ(only.at("saved"), saved);
    if (!saved) continue;

    const auto converted = load(output);
    const std::vector<const XMLElement*> before = entries_of(*original);
    const std::vector<const XMLElement*> after = entries_of(*converted);
    const nlohmann::json& entries = only.at("entries");
    ASSERT_EQ(entries.size(), after.size());
    std::size_t converted_count = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
      const nlohmann::json& record = entries.at(i);
      EXPECT_EQ(record.at("line"), before[i]->GetLineNum());
      EXPECT_EQ(record.at("before"), json_texts(tabvox::expected::as_found(*before[i])));
      if (before[i]->FirstChildElement("Description") != nullptr) {
        EXPECT_EQ(record.at("description"), description(*before[i]));
      }
      if (record.at("status") == "converted") {
        ++converted_count;
        EXPECT_EQ(record.at("after"), json_texts(tabvox::expected::as_found(*after[i])));
      } else {
        EXPECT_TRUE(record.at("after").is_null());
        EXPECT_EQ(json_texts(tabvox::expected::as_found(*after[i])), record.at("before"));
      }
    }
    EXPECT_EQ(only.at("summary").at("converted"), converted_count);
    EXPECT_EQ(only.at("summary").at("warnings"), only.at("warnings").size());
    fs::remove(output);
  }
}

TEST_P(Real_table_test, static_round_trip_gives_back_every_address) {
  for (const Profile_pair& pair : static_pairs) {
    SCOPED_TRACE(testing::Message() << "from " << layouts.at(pair.source).name << " to "
                                    << layouts.at(pair.target).name << " and back");
    const fs::path there = folder / "there.ct";
    const fs::path back = folder / "back.ct";
    if (!run(pair, STATIC, input, there).saved) continue;
    ASSERT_TRUE(run({pair.target, pair.source}, STATIC, there, back).saved);

    const auto returned = load(back);
    EXPECT_EQ(tabvox::testing::difference_outside_addresses(*original, *returned), "");
    const std::vector<tabvox::expected::Entry> was = expected_entries(*original, {pair.source, pair.source}, STATIC);
    const std::vector<tabvox::expected::Entry> is = expected_entries(*returned, {pair.source, pair.source}, STATIC);
    ASSERT_EQ(is.size(), was.size());
    for (std::size_t i = 0; i < was.size(); ++i) EXPECT_EQ(is[i].location, was[i].location) << "line " << was[i].line;
  }
}

// Offsets as numbers: a plain entry's new Offset is written in upper case without leading zeros,
// a pointer entry's first Offset stays as the table wrote it ("1b8").
std::vector<unsigned long long> offset_values(const std::vector<std::string>& offsets) {
  std::vector<unsigned long long> values;
  for (const std::string& offset : offsets) values.push_back(std::stoull(offset, nullptr, 16));
  return values;
}

// A table for any emulator holds everything a direct conversion needs: read back for a profile,
// it gives that conversion's entries and report, and a file that differs at most in where an
// entry's Offsets list stands (a plain entry gets its list appended).
TEST_P(Real_table_test, through_any_gives_what_the_direct_conversion_gives) {
  const tabvox::Profile_list profiles;
  for (const Profile_pair& pair : profile_pairs) {
    for (const MODE mode : modes) {
      SCOPED_TRACE(testing::Message() << "from " << layouts.at(pair.source).name << " through any to "
                                      << layouts.at(pair.target).name << (mode == RELATIVE ? ", relative" : ", static"));
      const tabvox::Outcome direct = run(pair, mode, input, folder / "direct.ct");
      const std::unique_ptr<Emulator> source(Emulator::get_instance(pair.source));
      const std::unique_ptr<Emulator> target(Emulator::get_instance(pair.target));
      Emulator* any = profiles.any_for(source->get_console_name());
      const fs::path there = folder / "any.ct";
      const tabvox::Outcome to_any = tabvox::testing::convert_path({source.get(), any, RELATIVE}, input, there);
      if (!to_any.saved) {
        EXPECT_FALSE(direct.saved) << tabvox::failed_entries_text(to_any.report, 3);
        continue;
      }
      const fs::path back = folder / "back.ct";
      const tabvox::Outcome from_any = tabvox::testing::convert_path({any, target.get(), mode}, there, back);
      ASSERT_EQ(from_any.saved, direct.saved) << tabvox::testing::problem_of(from_any) << tabvox::testing::problem_of(direct);
      ASSERT_EQ(from_any.report.entries.size(), direct.report.entries.size());
      for (std::size_t i = 0; i < direct.report.entries.size(); ++i) {
        const tabvox::Entry_record& was = direct.report.entries[i];
        const tabvox::Entry_record& is = from_any.report.entries[i];
        EXPECT_EQ(status_name(is.status), status_name(was.status)) << "line " << was.line;
        EXPECT_EQ(is.location, was.location) << "line " << was.line;
      }
      if (!direct.saved) continue;
      const auto directly = load(folder / "direct.ct");
      const auto through_any = load(back);
      EXPECT_EQ(tabvox::testing::difference_outside_addresses(*directly, *through_any), "");
      const std::vector<const XMLElement*> expected = entries_of(*directly);
      const std::vector<const XMLElement*> found = entries_of(*through_any);
      ASSERT_EQ(found.size(), expected.size());
      for (std::size_t i = 0; i < found.size(); ++i) {
        const tabvox::expected::Entry was = tabvox::expected::as_found(*expected[i]);
        const tabvox::expected::Entry is = tabvox::expected::as_found(*found[i]);
        EXPECT_EQ(is.address, was.address) << "line " << expected[i]->GetLineNum();
        EXPECT_EQ(offset_values(is.offsets), offset_values(was.offsets)) << "line " << expected[i]->GetLineNum();
      }
    }
  }
}

std::string file_bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A table for any emulator refreshed, any to any, is saved byte for byte as it was: its finder is
// already the current one and every entry stays.
TEST_P(Real_table_test, refreshing_a_table_for_any_changes_nothing) {
  const tabvox::Profile_list& profiles = tabvox::testing::catalogue_profiles();
  for (const EMU_ID id : {EPSXE_205, DUCKSTATION, PSXFIN_113, DESMUME_0911_X64, MELONDS_093}) {
    const std::unique_ptr<Emulator> source(Emulator::get_instance(id));
    SCOPED_TRACE(testing::Message() << "from " << source->get_label());
    const fs::path there = folder / "any.ct";
    tabvox::Request to_any{.profiles = &profiles, .inputs = {{input}}, .source = tabvox::Source::of(source.get()),
                           .target = tabvox::Target::any(), .output = {tabvox::Output::Kind::path, there}};
    if (!tabvox::run_one(to_any).saved) continue;
    const fs::path refreshed = folder / "refreshed.ct";
    tabvox::Request refresh{.profiles = &profiles, .inputs = {{there}}, .source = tabvox::Source::any(),
                            .target = tabvox::Target::any(), .output = {tabvox::Output::Kind::path, refreshed}};
    const tabvox::Outcome outcome = tabvox::run_one(refresh);
    ASSERT_TRUE(outcome.saved) << tabvox::testing::problem_of(outcome);
    EXPECT_EQ(file_bytes(refreshed), file_bytes(there));
  }
}

INSTANTIATE_TEST_SUITE_P(Published, Real_table_test, ::testing::ValuesIn(real_tables),
                         [](const ::testing::TestParamInfo<Real_table>& info) { return test_name(info.param); });

}  // namespace
