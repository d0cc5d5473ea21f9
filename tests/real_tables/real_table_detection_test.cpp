// Which emulator each published table in data/ looks made for, over the catalogue and the
// any-profile: none of them is written for any emulator.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "detect/detection.h"
#include "table/table_file.h"
#include "tabvox/profile_list.h"

namespace {

struct Expected_detection {
  const char* file;
  std::vector<std::string> best;  // keys in id order; empty: no profile fits
  std::size_t score;
  std::size_t entries;
};

void PrintTo(const Expected_detection& expected, std::ostream* out) { *out << expected.file; }

// Tables that hold only ePSXe addresses fit the one build whose console memory holds them all;
// addresses near the start of memory fit several. Table 07 was made for an ePSXe build the
// catalogue lacks. Tables for PC games or other consoles fit none; their names ("counter5",
// "baseRAMAddr") are symbols, not small numbers every relative-address profile would read as
// inside console memory.
const Expected_detection expected_detections[] = {
    {"01-psx-epsxe-armored-core.ct", {"epsxe170"}, 6, 6},
    {"03-psx-epsxe-yugioh-fm.ct", {"epsxe170"}, 2, 2},
    {"05-psx-epsxe-bof4-absolute-mixed.ct", {"epsxe190", "epsxe180", "epsxe170"}, 20, 20},
    {"07-psx-epsxe-digimon-pal-german.ct", {}, 0, 15},
    {"09-psx-xebra-quoted-module-relative-children.ct", {}, 0, 2},
    {"11-psx-epsxe-lod-absolute-mixed-case-hex.ct", {"epsxe1925", "epsxe190", "epsxe180", "epsxe170"}, 30, 30},
    {"13-pc-comment-after-root-hotkeys.ct", {}, 0, 0},
    {"15-pc-generated-single-quote-decl-no-final-newline.ct", {}, 0, 1},
    {"17-pc-tiny-quoted-module-7level-pointer.ct", {}, 0, 2},
    {"19-pc-ce-tutorial-pointer-offset0.ct", {}, 0, 2},
    {"21-ps2-pcsx2-emurpm-native-addresses.ct", {"melonds"}, 25, 46},
    {"23-nds-aob-symbol-relative-children-tempest.ct", {}, 0, 0},
    {"25-pc-negative-relative-child-addresses-multi-offsets.ct", {}, 0, 9},
    {"27-psx-duckstation-aware-symbol-groupheader-relative.ct", {}, 0, 0},
    {"29-pc-large-517k-symbol-pointer-chains-aa-hotkeys.ct", {}, 0, 650},
};

class Real_table_detection : public testing::TestWithParam<Expected_detection> {};

TEST_P(Real_table_detection, NamesTheBestProfiles) {
  const Expected_detection& expected = GetParam();
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  ASSERT_EQ(tabvox::load_table(document, (std::filesystem::path(REAL_TABLES_DIR) / expected.file).string()), "");
  const tabvox::Profile_list catalogue;
  const tabvox::Detection detection = tabvox::detect_emulator(document, catalogue.detection_candidates());

  std::vector<std::string> best;
  for (const Emulator* profile : detection.best) best.push_back(profile->get_key());
  EXPECT_EQ(best, expected.best);
  EXPECT_EQ(detection.score, expected.score);
  EXPECT_EQ(detection.entries, expected.entries);
}

INSTANTIATE_TEST_SUITE_P(Published, Real_table_detection, testing::ValuesIn(expected_detections),
                         [](const auto& info) {
                           std::string name = std::string(info.param.file).substr(0, 2);
                           return "Table" + name;
                         });

}  // namespace
