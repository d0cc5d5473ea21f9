// The wildcards a Windows program expands itself: which files a pattern names, in which order,
// and the patterns that name none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"
#include "wildcards.h"

namespace {

using tabvox::cli::expand_wildcards;
using tabvox::testing::Temp_folder;

// Each test gets a fresh Temp_folder with eight files and one folder, and every pattern is matched
// against that folder only.
class Wildcards : public testing::Test {
 protected:
  void SetUp() override {
    // The names cover case (A2.CT), a non-ASCII name, an extension that only begins with ct
    // (game.cta), and g1 against g22 for a ? that takes exactly one character.
    for (const char* name : {"b.ct", "a.ct", "A2.CT", "game.cta", "notes.txt", "Spiel für Jürgen.ct", "g1.ct", "g22.ct"}) {
      tabvox::testing::write_file(folder / name, "table");
    }
    // A folder whose name fits *.ct, so the expectations show that folders never come back.
    std::filesystem::create_directory(folder / "tables.ct");
  }

  // The matches of `pattern` in the folder, by name.
  std::vector<std::string> matching(const std::string& pattern, bool ignore_case = true) const {
    // Patterns are joined onto the folder and only the file names of the inputs are kept, so the
    // expectations do not depend on where the temporary folder lives.
    std::vector<std::string> names;
    for (const std::string& input : expand_wildcards({(folder / pattern).string()}, ignore_case).inputs) {
      names.push_back(std::filesystem::path(input).filename().string());
    }
    return names;
  }

  Temp_folder folder;
};

TEST_F(Wildcards, AStarIsAnyRunOfLettersAndAQuestionMarkOneLetter) {
  // The expected order is byte order: 'A' and 'S' sort before 'a', so A2.CT and the Spiel name
  // come ahead of a.ct.
  EXPECT_EQ(matching("*.ct"), (std::vector<std::string>{"A2.CT", "Spiel für Jürgen.ct", "a.ct", "b.ct", "g1.ct", "g22.ct"}))
      << "in name order, folders left out, the case of A to Z ignored";
  // Case counts here, so the upper-case extension of A2.CT no longer fits ".ct".
  EXPECT_EQ(matching("*.ct", false), (std::vector<std::string>{"Spiel für Jürgen.ct", "a.ct", "b.ct", "g1.ct", "g22.ct"}));
  EXPECT_EQ(matching("g?.ct"), std::vector<std::string>{"g1.ct"});
  EXPECT_EQ(matching("Spiel f?r*.ct"), std::vector<std::string>{"Spiel für Jürgen.ct"}) << "? is one letter, not one byte";
  EXPECT_EQ(matching("*a*"), (std::vector<std::string>{"A2.CT", "a.ct", "game.cta"}));
  // g22.ct comes before game.cta because '2' sorts below 'a'; the folder tables.ct is absent.
  EXPECT_EQ(matching("*"), (std::vector<std::string>{"A2.CT", "Spiel für Jürgen.ct", "a.ct", "b.ct", "g1.ct", "g22.ct",
                                                      "game.cta", "notes.txt"}));
}

TEST_F(Wildcards, KeepsTheFolderAsWrittenAndWordsWithoutWildcards) {
  const std::string written = (folder / "." / "g?.ct").string();
  // Words without a wildcard pass through even when no such file exists, as plain.ct and "-" do,
  // and the "." in the written path stays in the match.
  const tabvox::cli::Expanded_inputs expanded = expand_wildcards({"plain.ct", written, "-"}, true);
  EXPECT_EQ(expanded.inputs, (std::vector<std::string>{"plain.ct", (folder / "." / "g1.ct").string(), "-"}));
  EXPECT_TRUE(expanded.unmatched.empty());
}

TEST_F(Wildcards, APatternThatMatchesNothingIsNamed) {
  // One pattern matches no file and the other lies in a folder that does not exist; both come back
  // whole, in input order.
  const std::string none = (folder / "*.xyz").string(), nowhere = (folder / "missing" / "*.ct").string();
  // a.c? takes a.ct but not A2.CT, which has a digit before the dot.
  const tabvox::cli::Expanded_inputs expanded = expand_wildcards({none, (folder / "a.c?").string(), nowhere}, true);
  EXPECT_EQ(expanded.inputs, std::vector<std::string>{(folder / "a.ct").string()});
  EXPECT_EQ(expanded.unmatched, (std::vector<std::string>{none, nowhere}));
}

}  // namespace
