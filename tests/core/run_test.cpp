// The request: how the source is settled, what a refusal offers, and when the user is asked
// before a file is replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tabvox/chosen_table.h"
#include "tabvox/outcome_text.h"
#include "tabvox/profile_list.h"
#include "tabvox/request.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using tabvox::Outcome;
using tabvox::Refusal;
using tabvox::Source;
using tabvox::Status;
using tabvox::Target;
using Origin = tabvox::Source::Origin;

std::string table_of(const std::string& address) {
  return "<CheatTable><CheatEntries><CheatEntry><Description>\"Gold\"</Description><Address>" + address +
         "</Address></CheatEntry></CheatEntries></CheatTable>";
}

// Places that only ePSXe 1.7.0's module and memory bring inside console memory.
const std::string for_epsxe170 = table_of("\"ePSXe.exe\"+54C120");
// A place inside the console memory of ePSXe 1.7.0 and of 2.0.2 alike.
const std::string for_epsxe202_or_170 = table_of("94C120");
// A place inside DeSmuME's console memory only.
const std::string for_desmume = table_of("145411260");

class Run : public testing::Test {
 protected:
  Emulator* profile(const char* key) const { return profiles.find(key); }

  tabvox::Request request_for(const std::string& table, Source source, const char* target = "duckstation") {
    tabvox::Request request;
    request.profiles = &profiles;
    request.inputs = {{folder.write("game.ct", table)}};
    request.source = source;
    request.target = Target::of(profile(target));
    request.output = {tabvox::Output::Kind::path, folder / "out.ct"};
    request.may_replace = [this](const tabvox::Replace_question& question) {
      asked.push_back(question);
      return replace;
    };
    return request;
  }

  std::vector<std::string> offered(const Outcome& outcome) const {
    std::vector<std::string> keys;
    for (const Emulator* offer : outcome.offers) keys.push_back(offer->get_key());
    return keys;
  }

  const tabvox::Profile_list profiles;
  tabvox::testing::Temp_folder folder;
  std::vector<tabvox::Replace_question> asked;
  bool replace = true;
};

struct Kept_case {
  const char* name;
  const std::string* table;
  const char* source;
  Origin origin;
  Refusal refusal;
  const char* words;  // after the table's path
  std::vector<std::string> offers;
};

std::ostream& operator<<(std::ostream& out, const Kept_case& c) { return out << c.name; }

class Kept_source : public Run, public testing::WithParamInterface<Kept_case> {};

// A source the user did not choose now gives way to a clear detection, and to a table that could
// be one of several; it is still the one "Convert anyway" converts from.
TEST_P(Kept_source, GivesWayToTheDetection) {
  const Kept_case& c = GetParam();
  tabvox::Request request = request_for(*c.table, Source::of(profile(c.source), c.origin));
  const Outcome refused = tabvox::run_one(request);
  EXPECT_EQ(refused.status, Status::refused);
  EXPECT_EQ(refused.refusal, c.refusal);
  ASSERT_TRUE(refused.problem);
  EXPECT_EQ(refused.problem->stage, tabvox::Stage::check);
  EXPECT_EQ(tabvox::problem_text(*refused.problem), (folder / "game.ct").string() + ": " + c.words);
  EXPECT_EQ(offered(refused), c.offers);
  EXPECT_TRUE(refused.forceable());
  EXPECT_TRUE(refused.report.entries.empty()) << "nothing was converted";
  EXPECT_FALSE(fs::exists(folder / "out.ct"));

  request.force = true;
  const Outcome forced = tabvox::run_one(request);
  EXPECT_EQ(forced.source, profile(c.source));
  EXPECT_TRUE(forced.saved) << tabvox::problem_text(*forced.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Kept_source,
    testing::Values(
        Kept_case{"RememberedOtherConsole", &for_desmume, "epsxe205", Origin::remembered, Refusal::other_source,
                  "remembered ePSXe 2.0.5; the table fits DeSmuME 0.9.11_x64", {"desmume"}},
        Kept_case{"PreselectedOtherProfile", &for_epsxe170, "epsxe205", Origin::preselected, Refusal::other_source,
                  "preselected ePSXe 2.0.5; the table fits ePSXe 1.7.0", {"epsxe170"}},
        Kept_case{"RememberedAmongSeveral", &for_epsxe202_or_170, "epsxe170", Origin::remembered,
                  Refusal::unclear_source, "remembered ePSXe 1.7.0; the table could be ePSXe 2.0.2 or 1.7.0",
                  {"epsxe202", "epsxe170"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Run, AKeptSourceTheTableClearlyFitsConverts) {
  const Outcome outcome = tabvox::run_one(request_for(for_epsxe170, Source::of(profile("epsxe170"), Origin::remembered)));
  EXPECT_EQ(outcome.status, Status::converted);
  EXPECT_TRUE(outcome.saved);
}

// A source chosen now is the user's word: only the fit check refuses it, after the conversion.
TEST_F(Run, AChosenSourceIsRefusedOnlyByTheFitCheck) {
  const Outcome among_several = tabvox::run_one(request_for(for_epsxe202_or_170, Source::of(profile("epsxe170"))));
  EXPECT_EQ(among_several.status, Status::converted);
  EXPECT_FALSE(among_several.detection);

  const Outcome misfit = tabvox::run_one(request_for(for_epsxe170, Source::of(profile("epsxe205"))));
  EXPECT_EQ(misfit.refusal, Refusal::misfit);
  EXPECT_EQ(offered(misfit), std::vector<std::string>{"epsxe170"});
  EXPECT_EQ(misfit.report.count(tabvox::Entry_status::converted), 1u);
}

TEST_F(Run, ASourceToBeFoundIsTheOneBestProfile) {
  const Outcome found = tabvox::run_one(request_for(for_epsxe170, Source::detected()));
  EXPECT_TRUE(found.saved);
  EXPECT_TRUE(found.source_detected);
  EXPECT_EQ(found.source, profile("epsxe170"));
  ASSERT_TRUE(found.detection);
  EXPECT_EQ(tabvox::detection_text(*found.detection), "epsxe170 (1 of 1 entries)");

  const Outcome tie = tabvox::run_one(request_for(for_epsxe202_or_170, Source::detected()));
  EXPECT_EQ(tie.refusal, Refusal::unclear_source);
  EXPECT_EQ(tie.problem->what, "not converted: it could be one of epsxe202, epsxe170 (1 of 1 entries)");
  EXPECT_FALSE(tie.forceable()) << "there is no source to convert from anyway";

  const Outcome other = tabvox::run_one(request_for(for_desmume, Source::detected()));
  EXPECT_EQ(other.refusal, Refusal::other_console);
  EXPECT_EQ(other.problem->what,
            "not converted: it looks made for desmume (DeSmuME 0.9.11_x64), which emulates NDS, not PSX");
}

TEST_F(Run, AnyOnEitherSideIsThatOfTheOtherSidesConsole) {
  tabvox::Request to_any = request_for(for_epsxe170, Source::of(profile("epsxe170")));
  to_any.target = Target::any();
  const Outcome there = tabvox::run_one(to_any);
  ASSERT_TRUE(there.saved) << tabvox::problem_text(*there.problem);
  EXPECT_EQ(there.target, profiles.any_for("PSX"));
  EXPECT_FALSE(there.mode) << "any has no output style";

  tabvox::Request back = request_for("", Source::any(), "desmume");
  back.inputs = {{folder / "out.ct"}};
  back.output = {tabvox::Output::Kind::path, folder / "back.ct"};
  EXPECT_EQ(tabvox::run_one(back).source, profiles.any_for("NDS"));
}

// A table for one emulator read as one for any gets one refusal naming what it fits, not a
// failure for each entry; forced, it is converted all the same and its entries fail.
TEST_F(Run, ATableForOneEmulatorReadAsAnyIsRefusedOnce) {
  tabvox::Request request = request_for(for_epsxe170, Source::any());
  const Outcome refused = tabvox::run_one(request);
  EXPECT_EQ(refused.status, Status::refused);
  EXPECT_EQ(refused.refusal, Refusal::other_source);
  ASSERT_TRUE(refused.problem);
  EXPECT_EQ(refused.problem->what, "not a table for any emulator; it looks made for ePSXe 1.7.0");
  EXPECT_EQ(offered(refused), std::vector<std::string>{"epsxe170"});
  EXPECT_FALSE(fs::exists(folder / "out.ct"));

  EXPECT_EQ(tabvox::run_one(request_for(table_of("12345678"), Source::any())).problem->what,
            "not a table for any emulator; no emulator profile fits it");

  request.force = true;
  const Outcome forced = tabvox::run_one(request);
  EXPECT_EQ(forced.status, Status::failed);
  EXPECT_EQ(forced.report.count(tabvox::Entry_status::failed), 1u);
}

// The question comes only once the table converted and fits: a refused table asks nothing.
TEST_F(Run, TheUserIsAskedBeforeAFileIsReplacedOnlyOnceTheTableFits) {
  folder.write("out.ct", "earlier");
  EXPECT_EQ(tabvox::run_one(request_for(for_epsxe170, Source::of(profile("epsxe205")))).status, Status::refused);
  EXPECT_TRUE(asked.empty());

  replace = false;
  const Outcome kept = tabvox::run_one(request_for(for_epsxe170, Source::of(profile("epsxe170"))));
  EXPECT_EQ(kept.status, Status::declined);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].output, folder / "out.ct");
  EXPECT_FALSE(asked[0].output_is_input);
  EXPECT_EQ(tabvox::testing::read_file(folder / "out.ct"), "earlier");

  replace = true;
  const Outcome replaced = tabvox::run_one(request_for(for_epsxe170, Source::of(profile("epsxe170"))));
  EXPECT_TRUE(replaced.saved);
  EXPECT_TRUE(replaced.replaced);
}

// A dry run says what a real one would: the question is asked, and a kept file declines it.
TEST_F(Run, ADryRunAsksAsARealRunWouldAndWritesNothing) {
  folder.write("out.ct", "earlier");
  tabvox::Request request = request_for(for_epsxe170, Source::of(profile("epsxe170")));
  request.dry_run = true;
  replace = false;
  EXPECT_EQ(tabvox::run_one(request).status, Status::declined);
  replace = true;
  const Outcome would = tabvox::run_one(request);
  EXPECT_EQ(would.status, Status::converted);
  EXPECT_TRUE(would.replaced) << "it would replace the file";
  EXPECT_FALSE(would.saved);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(tabvox::testing::read_file(folder / "out.ct"), "earlier");
}

TEST_F(Run, TheQuestionSaysWhenTheOutputIsTheInput) {
  tabvox::Request onto_input = request_for(for_epsxe170, Source::of(profile("epsxe170")));
  onto_input.output = {tabvox::Output::Kind::path, folder / "." / "game.ct"};
  EXPECT_TRUE(tabvox::run_one(onto_input).saved);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].output_is_input);
}

// Inputs converted beside themselves ("a.ct" -> "a_converted.ct"), each holding a table.
struct Plan_case {
  const char* name;
  std::vector<std::string> inputs;  // in the order given; "link/" is a link to the folder itself
  std::vector<const char*> later;   // for each input, the later input its output is (refused), or nullptr
};

std::ostream& operator<<(std::ostream& out, const Plan_case& c) { return out << c.name; }

class Planned : public Run, public testing::WithParamInterface<Plan_case> {};

// Every output is compared with every input before anything is written, in a dry run as in a
// real one: an input whose output is a later input is refused and not even read, and that later
// input is converted from the file as the user had it.
TEST_P(Planned, AnOutputThatIsALaterInputIsRefusedBeforeAnythingIsWritten) {
  const Plan_case& c = GetParam();
  if (std::any_of(c.inputs.begin(), c.inputs.end(), [](const std::string& input) { return input.starts_with("link/"); })) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links on Windows need a privilege the tests do not have";
#endif
    fs::create_directory_symlink(".", folder / "link");
  }
  tabvox::Request request = request_for(for_epsxe170, Source::of(profile("epsxe170")));
  request.inputs.clear();
  for (const std::string& input : c.inputs) request.inputs.push_back({folder / input});
  for (const std::string& input : c.inputs) folder.write(fs::path(input).filename().string(), for_epsxe170);
  request.output = {};
  for (const bool dry_run : {true, false}) {
    request.dry_run = dry_run;
    std::vector<Outcome> outcomes;
    tabvox::run(request, [&outcomes](Outcome&& outcome) { outcomes.push_back(std::move(outcome)); });
    ASSERT_EQ(outcomes.size(), c.inputs.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      const Outcome& outcome = outcomes[i];
      const std::string when = c.inputs[i] + (dry_run ? ", dry run" : "");
      if (c.later[i] == nullptr) {
        EXPECT_EQ(outcome.status, Status::converted) << when;
        EXPECT_EQ(outcome.saved, !dry_run) << when;
        continue;
      }
      EXPECT_EQ(outcome.status, Status::failed) << when;
      ASSERT_TRUE(outcome.problem) << when;
      EXPECT_EQ(outcome.problem->stage, tabvox::Stage::save) << when;
      EXPECT_EQ(tabvox::problem_text(*outcome.problem),
                outcome.output.string() + ": it is also the input " + (folder / c.later[i]).string() +
                    ", given later: it would replace that table before it is read")
          << when;
      EXPECT_TRUE(outcome.report.entries.empty()) << when << ": not read";
      EXPECT_EQ(tabvox::testing::read_file(folder / c.later[i]), for_epsxe170) << when;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Planned,
    testing::Values(Plan_case{"ALaterInput", {"a.ct", "a_converted.ct"}, {"a_converted.ct", nullptr}},
                    Plan_case{"ThroughAFolderLink", {"a.ct", "link/a_converted.ct"}, {"link/a_converted.ct", nullptr}},
                    Plan_case{"AnEarlierInputIsReadAlready", {"a_converted.ct", "a.ct"}, {nullptr, nullptr}},
                    Plan_case{"AChain",
                              {"a.ct", "a_converted.ct", "a_converted_converted.ct"},
                              {"a_converted.ct", "a_converted_converted.ct", nullptr}}),
    [](const auto& info) { return std::string(info.param.name); });

// A table chosen before is read once: the request converts it in place.
TEST_F(Run, ATableChosenBeforeIsConvertedInPlace) {
  tabvox::Chosen_table table = tabvox::Chosen_table::from_bytes(for_epsxe170, "pasted.ct");
  tabvox::Request request = request_for(for_epsxe170, Source::of(profile("epsxe170"), Origin::preselected));
  request.inputs = {{"pasted.ct", &table}};
  request.output = {tabvox::Output::Kind::bytes, {}};
  const Outcome outcome = tabvox::run_one(request);
  EXPECT_EQ(outcome.status, Status::converted);
  EXPECT_NE(outcome.bytes.find("duckstation-qt-x64-ReleaseLTCG.exe"), std::string::npos);
  EXPECT_TRUE(outcome.output.empty());
  EXPECT_TRUE(table.converted());
}

}  // namespace
