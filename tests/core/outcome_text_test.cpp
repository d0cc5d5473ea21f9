// The words every front end shows: the line under a chosen table and a profile's short name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tabvox/outcome_text.h"
#include "tabvox/profile_list.h"

namespace {

using tabvox::Source;

// One list shared by every case, built on first use; the Emulator pointers that detection_of and
// Source::of receive come from it and stay valid for the whole run.
const tabvox::Profile_list& profiles() {
  static const tabvox::Profile_list list;
  return list;
}

// A detection among every profile and the PSX any-profile, with the given scores by key.
tabvox::Detection detection_of(const std::vector<std::pair<const char*, std::size_t>>& scores, std::size_t entries) {
  tabvox::Detection detection;
  detection.candidates = profiles().detection_candidates();
  // entries is the total shown in "(6 of 6 entries)"; the score of the best profile is shown
  // before it.
  detection.entries = entries;
  // Each candidate gets the score listed for its key, or 0 when its key is not listed; if a key
  // were listed twice, the later score would win. detection.score ends as the highest score.
  for (Emulator* candidate : detection.candidates) {
    std::size_t score = 0;
    for (const auto& [key, given] : scores) {
      if (candidate->get_key() == key) score = given;
    }
    detection.scores.push_back(score);
    detection.score = std::max(detection.score, score);
  }
  // best holds every candidate tied at the top score, in candidate order, which gives "1.9.0,
  // 1.8.0 or 1.7.0". When no candidate scores, best stays empty, which is the "Fits none" line.
  for (std::size_t i = 0; i < detection.candidates.size(); ++i) {
    if (detection.score > 0 && detection.scores[i] == detection.score) detection.best.push_back(detection.candidates[i]);
  }
  return detection;
}

struct Line_case {
  const char* name;
  std::vector<std::pair<const char*, std::size_t>> scores;
  const char* source;  // a key, "any", or "" for none chosen
  const char* line;
};

std::ostream& operator<<(std::ostream& out, const Line_case& c) { return out << c.name; }

class Detection_line : public testing::TestWithParam<Line_case> {};

TEST_P(Detection_line, Says) {
  const Line_case& c = GetParam();
  const std::string key = c.source;
  // An empty key means no profile was chosen, so the line speaks only of what was detected.
  const Source source = key.empty()    ? Source::detected()
                        : key == "any" ? Source::any()
                                       : Source::of(profiles().find(key));
  EXPECT_EQ(tabvox::detection_line(detection_of(c.scores, 6), source), c.line);
}

// The chosen profile is named only when it fits none or clearly fewer entries than the best: 2
// against 6 is named, while 4 against 5 is not. The any-profile is named "Any emulator" both as
// the best and as the source.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detection_line,
    testing::Values(
        Line_case{"OneBest", {{"epsxe170", 6}}, "", "Looks made for ePSXe 1.7.0 (6 of 6 entries)"},
        Line_case{"SeveralNamedOnceForTheirVersions", {{"epsxe190", 6}, {"epsxe180", 6}, {"epsxe170", 6}}, "",
                  "Could be ePSXe 1.9.0, 1.8.0 or 1.7.0"},
        Line_case{"None", {}, "epsxe205", "Fits none of the emulator profiles"},
        Line_case{"ChosenFitsNone", {{"epsxe170", 6}}, "epsxe205",
                  "Looks made for ePSXe 1.7.0 (6 of 6 entries); ePSXe 2.0.5 fits none"},
        Line_case{"ChosenFitsClearlyFewer", {{"epsxe170", 6}, {"epsxe205", 2}}, "epsxe205",
                  "Looks made for ePSXe 1.7.0 (6 of 6 entries); ePSXe 2.0.5 fits only 2"},
        Line_case{"FourFifthsIsNotClearlyFewer", {{"epsxe170", 5}, {"epsxe205", 4}}, "epsxe205",
                  "Looks made for ePSXe 1.7.0 (5 of 6 entries)"},
        Line_case{"AnyIsToldByItsName", {{"any", 6}}, "epsxe205",
                  "Looks made for Any emulator (6 of 6 entries); ePSXe 2.0.5 fits none"},
        Line_case{"AnyAsTheSource", {{"epsxe170", 6}}, "any",
                  "Looks made for ePSXe 1.7.0 (6 of 6 entries); Any emulator fits none"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
