// Every published table in data/ goes through the whole job for a spread of profile pairs and
// both output styles: it converts with nothing but addresses touched, or it is refused with the
// failing entry named.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base_manager.h"
#include "conversion_job.h"
#include "entry_error.h"
#include "hex_number.h"
#include "temp_folder.h"
#include "tree_compare.h"

namespace {

namespace fs = std::filesystem;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

struct Failing_entry {
  int line;
  std::string description;
};

struct Real_table {
  std::string file;
  // Where the conversion stops when the source keeps console memory at a fixed address (and so
  // has a module base to read "module+offset" against), and when it does not.
  std::optional<Failing_entry> from_static_source;
  std::optional<Failing_entry> from_relative_source;
};

void PrintTo(const Real_table& table, std::ostream* out) { *out << table.file; }

// Module-relative addresses ("ePSXe.exe+585CC4", and also symbols such as "baseRAMAddr+1CE758",
// whose part before the '+' is never examined) need the source's module base. Parent-relative
// addresses ("+16C82E", "-10") and pointer entries read against no base at all. "counter5" in
// table 13 reads as the number C followed by ignored text, so that table converts everywhere.
const Real_table real_tables[] = {
    {"01-psx-epsxe-armored-core.ct", {}, Failing_entry{4, "Credits"}},
    {"03-psx-epsxe-yugioh-fm.ct", {}, Failing_entry{4, "Player Life points"}},
    {"05-psx-epsxe-bof4-absolute-mixed.ct", {}, Failing_entry{18, "No description"}},
    {"07-psx-epsxe-digimon-pal-german.ct", {}, Failing_entry{4, "Max LE (Max 9999)"}},
    {"09-psx-xebra-quoted-module-relative-children.ct", {}, {}},
    {"11-psx-epsxe-lod-absolute-mixed-case-hex.ct", {}, Failing_entry{24, "Dart Add 3"}},
    {"13-pc-comment-after-root-hotkeys.ct", {}, {}},
    {"15-pc-generated-single-quote-decl-no-final-newline.ct", Failing_entry{242, "XP Factor (0 to 100 recommended)"},
     Failing_entry{242, "XP Factor (0 to 100 recommended)"}},
    {"17-pc-tiny-quoted-module-7level-pointer.ct", {}, {}},
    {"19-pc-ce-tutorial-pointer-offset0.ct", {}, Failing_entry{15, "Step 6: Pointer"}},
    {"21-ps2-pcsx2-emurpm-native-addresses.ct", {}, {}},
    {"23-nds-aob-symbol-relative-children-tempest.ct", {}, Failing_entry{17, "Party Formation"}},
    {"25-pc-negative-relative-child-addresses-multi-offsets.ct", {}, {}},
    {"27-psx-duckstation-aware-symbol-groupheader-relative.ct", {}, Failing_entry{48, "Party Formation"}},
    {"29-pc-large-517k-symbol-pointer-chains-aa-hotkeys.ct", {}, {}},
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

std::unique_ptr<Emulator> profile(EMU_ID id) { return std::unique_ptr<Emulator>(Emulator::get_instance(id)); }

bool has_module_base(EMU_ID id) { return profile(id)->is_static(); }

std::string first_text(const XMLElement* element) {
  const char* text = element != nullptr ? element->GetText() : nullptr;
  return text != nullptr ? text : "";
}

bool is_parent_relative(const std::string& address) {
  const std::size_t first = address.find_first_not_of(" \t\r\n");
  return first != std::string::npos && (address[first] == '+' || address[first] == '-');
}

// Reads a hexadecimal text as the unsigned number the converter prints, so that a location
// below console memory (printed as sixteen digits) still reads.
std::uint64_t printed_number(const std::string& text) { return std::stoull(text, nullptr, 16); }

// Where an entry points inside console memory, read the way the converter reads it against
// `profile`: a pointer entry's first Offset, a plain entry's Address. Entries the converter
// leaves alone keep their text.
std::string location(const XMLElement& entry, Emulator& profile) {
  const XMLElement* address = entry.FirstChildElement("Address");
  if (address == nullptr) return "no address";
  const std::string text = first_text(address);
  if (is_parent_relative(text)) return "kept " + text;
  try {
    if (const XMLElement* offsets = entry.FirstChildElement("Offsets")) {
      return "raw " + tabvox::format_hex(printed_number(first_text(offsets->FirstChildElement("Offset"))));
    }
    if (text.find('+') != std::string::npos) return "raw " + tabvox::format_hex(Emulator::get_raw_code(text, &profile));
    return "raw " + tabvox::format_hex(printed_number(text) - profile.get_address());
  } catch (const std::exception&) {
    return "unreadable " + text;
  }
}

void collect_locations(const XMLElement* entries, Emulator& profile, std::vector<std::string>& out) {
  if (entries == nullptr) return;
  for (const XMLElement* entry = entries->FirstChildElement("CheatEntry"); entry != nullptr;
       entry = entry->NextSiblingElement()) {
    out.push_back(first_text(entry->FirstChildElement("Description")) + ": " + location(*entry, profile));
    collect_locations(entry->FirstChildElement("CheatEntries"), profile, out);
  }
}

// Every entry the converter visits, with its location, in document order.
std::vector<std::string> locations(const XMLDocument& document, Emulator& profile) {
  std::vector<std::string> all;
  if (const XMLElement* table = document.FirstChildElement("CheatTable")) {
    collect_locations(table->FirstChildElement("CheatEntries"), profile, all);
  }
  return all;
}

std::unique_ptr<XMLDocument> load(const fs::path& path) {
  auto document = std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
  EXPECT_EQ(document->LoadFile(path.string().c_str()), tinyxml2::XML_SUCCESS) << path;
  return document;
}

class Real_table_test : public ::testing::TestWithParam<Real_table> {
 protected:
  void SetUp() override {
    folder = temporary.path();
    input = fs::path(REAL_TABLES_DIR) / GetParam().file;
    original = load(input);
  }

  // Runs the job; on an entry failure checks it names the expected entry and wrote nothing.
  bool convert(EMU_ID source, EMU_ID target, MODE mode, const fs::path& from, const fs::path& to) {
    const std::optional<Failing_entry> expected =
        has_module_base(source) ? GetParam().from_static_source : GetParam().from_relative_source;
    auto source_profile = profile(source);
    auto target_profile = profile(target);
    std::filesystem::path save_file = to;
    try {
      const tabvox::Job_result result =
          tabvox::convert_file(source_profile.get(), target_profile.get(), mode, from, save_file);
      EXPECT_TRUE(result.saved) << result.problem;
      EXPECT_FALSE(expected) << "expected entry \"" << expected->description << "\" to fail";
      return result.saved;
    } catch (const tabvox::Entry_error& error) {
      EXPECT_TRUE(expected) << error.what();
      if (expected) {
        EXPECT_EQ(error.details().line, expected->line) << error.what();
        EXPECT_EQ(error.details().description, expected->description) << error.what();
      }
      EXPECT_FALSE(fs::exists(to)) << "a failed conversion wrote " << to;
      return false;
    }
  }

  const tabvox::testing::Temp_folder temporary;
  fs::path folder;
  fs::path input;
  std::unique_ptr<XMLDocument> original;
};

TEST_P(Real_table_test, converts_only_addresses_or_names_the_failing_entry) {
  for (const Profile_pair& pair : profile_pairs) {
    for (const MODE mode : modes) {
      SCOPED_TRACE(testing::Message() << "from " << pair.source << " to " << pair.target << ", mode " << mode);
      const fs::path output = folder / "converted.ct";
      if (!convert(pair.source, pair.target, mode, input, output)) continue;

      const auto converted = load(output);
      EXPECT_EQ(tabvox::testing::difference_outside_addresses(*original, *converted), "");
      EXPECT_EQ(locations(*converted, *profile(pair.target)), locations(*original, *profile(pair.source)));
      fs::remove(output);
    }
  }
}

TEST_P(Real_table_test, static_round_trip_gives_back_every_address) {
  for (const Profile_pair& pair : static_pairs) {
    SCOPED_TRACE(testing::Message() << "from " << pair.source << " to " << pair.target << " and back");
    const fs::path there = folder / "there.ct";
    const fs::path back = folder / "back.ct";
    if (!convert(pair.source, pair.target, STATIC, input, there)) continue;
    ASSERT_TRUE(convert(pair.target, pair.source, STATIC, there, back));

    const auto returned = load(back);
    EXPECT_EQ(tabvox::testing::difference_outside_addresses(*original, *returned), "");
    EXPECT_EQ(locations(*returned, *profile(pair.source)), locations(*original, *profile(pair.source)));
  }
}

INSTANTIATE_TEST_SUITE_P(Published, Real_table_test, ::testing::ValuesIn(real_tables),
                         [](const ::testing::TestParamInfo<Real_table>& info) {
                           return "table_" + info.param.file.substr(0, 2);
                         });

}  // namespace
