// What "did you mean ...?" offers for a word the command line does not know.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "suggestion.h"

namespace {

const std::vector<std::string> keys = {"epsxe205", "epsxe202", "epsxe190", "epsxe170", "duckstation",
                                       "duckstation-ram", "melonds", "auto", "any"};

struct Suggestion_case {
  const char* typed;
  std::optional<std::string> meant;
};

class Suggested : public testing::TestWithParam<Suggestion_case> {};

TEST_P(Suggested, IsTheNearestKnownWord) {
  EXPECT_EQ(tabvox::cli::suggested_word(GetParam().typed, keys), GetParam().meant) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Words, Suggested,
    testing::Values(Suggestion_case{"epsxe17", "epsxe170"},          // a letter dropped
                    Suggestion_case{"EPSXE1700", "epsxe170"},        // one added, letter case aside
                    Suggestion_case{"epsxe107", "epsxe170"},         // two swapped
                    Suggestion_case{"melnods", "melonds"},           // two swapped
                    Suggestion_case{"duck", "duckstation"},          // the start of the first that has it
                    Suggestion_case{"duckstation-rm", "duckstation-ram"},
                    Suggestion_case{"anny", "any"},
                    Suggestion_case{"zz", std::nullopt},             // too short to start a key
                    Suggestion_case{"mednafen", std::nullopt},       // another word
                    Suggestion_case{"epsxe999", "epsxe190"}));       // two edits in eight letters

}  // namespace
