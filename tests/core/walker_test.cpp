/*
 * Tests how Base_manager walks a cheat table and what it reports. A recording target logs the ID
 * of each entry passed to rewrite, so the first tests can check which elements count as entries
 * and in what order they are visited. Later tests check three things: mixed consoles are rejected
 * before the document changes, the identifier constructor looks profiles up, and a failing entry
 * is reported with its line and Description while the other entries are still converted. A
 * parameterised suite pins the exact failure text for several malformed Address and Offset forms.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "convert/base_manager.h"
#include "emulator/entry_outcome.h"
#include "tabvox/report_text.h"
#include "xml_support.h"

namespace {

using tabvox::test::compact;
using tabvox::test::parse;
using tabvox::test::profile;

// A target that records the order of its calls by each entry's ID text.
class Recording_target : public Emulator {
 public:
  // Defaults to PSX, so a default target shares its console with the EPSXE_205 source that
  // visit_order pairs it with.
  explicit Recording_target(CONSOLE console = PSX)
      : Emulator(EPSXE_205, "test", 0x100, "\"test.exe\"+0", console, "Recorder") {}
  // Records the entry's ID text, or "?" when there is no ID element or it has no text. It converts
  // nothing and returns a default outcome, ignoring the source and mode.
  tabvox::Entry_outcome rewrite(const tabvox::Entry_parts& entry, Emulator* /*source*/, MODE /*mode*/) override {
    const auto* id = entry.entry->FirstChildElement("ID");
    visited.push_back(id != nullptr && id->GetText() != nullptr ? id->GetText() : "?");
    return {};
  }
  bool is_static() const override { return true; }
  // Filled by rewrite in call order and read back by visit_order once convert returns.
  std::vector<std::string> visited;
};

// Converts in STATIC mode from the EPSXE_205 profile into a fresh recording target. It returns
// only the visit order; the changed document is dropped.
std::vector<std::string> visit_order(const std::string& xml) {
  auto document = parse(xml);
  const auto source = profile(EPSXE_205);
  Recording_target target;
  Base_manager(source.get(), &target, STATIC).convert(document.get());
  return target.visited;
}

using Order = std::vector<std::string>;

// C sits inside B, which sits inside A. The expected C, B, A, D shows that an entry's nested
// entries are walked before the entry itself, and only then the next sibling.
TEST(Walker, VisitsNestedEntriesFirstThenSiblingsInOrder) {
  EXPECT_EQ(visit_order("<CheatTable><CheatEntries>"
                        "<CheatEntry><ID>A</ID><CheatEntries><CheatEntry><ID>B</ID><CheatEntries>"
                        "<CheatEntry><ID>C</ID></CheatEntry></CheatEntries></CheatEntry></CheatEntries></CheatEntry>"
                        "<CheatEntry><ID>D</ID></CheatEntry>"
                        "</CheatEntries></CheatTable>"),
            (Order{"C", "B", "A", "D"}));
}

// The Other before the first CheatEntry is skipped along with the S nested in it. The comment and
// the text node are ignored. The Other element after the first CheatEntry is still visited as 2.
TEST(Walker, ListStartsAtTheFirstCheatEntryAndTakesEveryElementAfterIt) {
  EXPECT_EQ(visit_order("<CheatTable><CheatEntries>"
                        "<Other><ID>skipped</ID><CheatEntries><CheatEntry><ID>S</ID></CheatEntry></CheatEntries></Other>"
                        "<!-- a comment --><CheatEntry><ID>1</ID></CheatEntry>text<Other><ID>2</ID></Other>"
                        "</CheatEntries></CheatTable>"),
            (Order{"1", "2"}));
}

// Entry 2, in P's second CheatEntries, is never visited; only the first list is walked, and P
// comes after its child 1.
TEST(Walker, OnlyTheFirstCheatEntriesOfAnEntryIsWalked) {
  EXPECT_EQ(visit_order("<CheatTable><CheatEntries><CheatEntry><ID>P</ID>"
                        "<CheatEntries><CheatEntry><ID>1</ID></CheatEntry></CheatEntries>"
                        "<CheatEntries><CheatEntry><ID>2</ID></CheatEntry></CheatEntries>"
                        "</CheatEntry></CheatEntries></CheatTable>"),
            (Order{"1", "P"}));
}

// Each case lacks something: a CheatTable root, a CheatEntries list, any child in it, or any
// CheatEntry element. None of them visits anything.
TEST(Walker, DocumentsWithoutEntriesAreLeftAlone) {
  for (const char* xml : {"<Other><CheatEntries><CheatEntry><ID>1</ID></CheatEntry></CheatEntries></Other>",
                          "<CheatTable><CheatEntry><ID>1</ID></CheatEntry></CheatTable>",
                          "<CheatTable><CheatEntries/></CheatTable>",
                          "<CheatTable><CheatEntries><Other><ID>1</ID></Other></CheatEntries></CheatTable>"}) {
    EXPECT_TRUE(visit_order(xml).empty()) << xml;
  }
}

TEST(Walker, ConsolesMustMatchBeforeAnythingIsTouched) {
  auto document = parse("<CheatTable><CheatEntries><CheatEntry><Address>00D12120</Address></CheatEntry>"
                        "</CheatEntries></CheatTable>");
  // The compact text is taken before both attempts so it can show afterwards that nothing was
  // rewritten.
  const std::string before = compact(*document);
  const auto playstation = profile(EPSXE_205);
  const auto nintendo = profile(MELONDS_093);
  // Both directions are tried, because the check must reject the mismatch whichever side is the
  // source.
  for (auto [source, target] : {std::pair{playstation.get(), nintendo.get()}, {nintendo.get(), playstation.get()}}) {
    try {
      Base_manager(source, target, STATIC).convert(document.get());
      ADD_FAILURE() << "consoles were mixed";
    } catch (const std::string& message) {
      // The error is thrown as a std::string, not as an exception type.
      EXPECT_EQ(message, "Unmatched Console Type");
    }
  }
  EXPECT_EQ(compact(*document), before);
}

TEST(Walker, IdentifierConstructorTakesProfilesFromTheCatalogue) {
  auto document = parse("<CheatTable><CheatEntries><CheatEntry><Address>00D12120</Address></CheatEntry>"
                        "</CheatEntries></CheatTable>");
  Base_manager(EPSXE_205, EPSXE_205, STATIC).convert(document.get());
  // The chain leads from CheatTable to CheatEntries, CheatEntry and Address; 00D12120 comes out as
  // D12120.
  EXPECT_STREQ(document->RootElement()->FirstChildElement()->FirstChildElement()->FirstChildElement()->GetText(),
               "D12120");
  try {
    // The constructor itself throws for an identifier outside the catalogue, before any convert
    // call.
    Base_manager(EPSXE_205, static_cast<EMU_ID>(20), STATIC);
    FAIL() << "an unknown identifier was accepted";
  } catch (const std::string& message) {
    EXPECT_EQ(message, "Emulator not found");
  }
}

// The fourth and sixth of six entries fail: the walk goes on past the first failure, every other
// entry is converted, the failing ones stay as they were, and the report names each of them.
TEST(Walker, EveryFailingEntryIsReportedAndTheOthersConverted) {
  std::string xml = "<CheatTable><CheatEntries>\n";
  for (int k = 1; k <= 6; ++k) {
    xml += "<CheatEntry><Description>\"Entry " + std::to_string(k) + "\"</Description><Address>" +
           (k == 4 ? "?zz" : k == 6 ? "" : "00D12120") + "</Address></CheatEntry>\n";
  }
  xml += "</CheatEntries></CheatTable>";
  auto document = parse(xml);
  const auto source = profile(EPSXE_205);
  const tabvox::Report report = Base_manager(source.get(), source.get(), STATIC).convert(document.get());

  std::vector<std::string> failed;
  for (const auto& record : report.entries) {
    if (record.status == tabvox::Entry_status::failed) failed.push_back(tabvox::failed_entry_text(record));
  }
  EXPECT_EQ(failed, (Order{"line 5, entry \"Entry 4\": Address \"?zz\": not a hexadecimal number",
                           "line 7, entry \"Entry 6\": Address has no text"}));
  EXPECT_EQ(report.count(tabvox::Entry_status::converted), 4u);
  std::vector<std::string> addresses;
  for (auto* entry = document->RootElement()->FirstChildElement()->FirstChildElement(); entry;
       entry = entry->NextSiblingElement()) {
    const char* text = entry->FirstChildElement("Address")->GetText();
    // An empty Address element has no text, so a null GetText is recorded as "".
    addresses.push_back(text != nullptr ? text : "");
  }
  // The failing entries keep their text exactly as read, while the four others are converted.
  EXPECT_EQ(addresses, (Order{"D12120", "D12120", "D12120", "?zz", "D12120", ""}));
}

// One failure case. name labels the test, target and mode set up the conversion, entry holds the
// children of the single CheatEntry, and message is the exact report line expected.
struct Reported {
  const char* name;
  EMU_ID target;
  MODE mode;
  const char* entry;
  const char* message;
};

// Printing only the name keeps gtest's output readable for a failing case.
std::ostream& operator<<(std::ostream& out, const Reported& c) { return out << '"' << c.name << '"'; }

class FailureReport : public testing::TestWithParam<Reported> {};

TEST_P(FailureReport, SaysWhatWasRead) {
  auto document = parse(std::string("<CheatTable><CheatEntries>\n\n<CheatEntry>") + GetParam().entry +
                        "</CheatEntry></CheatEntries></CheatTable>");
  const auto source = profile(EPSXE_205);
  const auto target = profile(GetParam().target);
  const tabvox::Report report = Base_manager(source.get(), target.get(), GetParam().mode).convert(document.get());
  // ASSERT rather than EXPECT, since entries[0] is read next.
  ASSERT_EQ(report.entries.size(), 1u);
  EXPECT_EQ(report.entries[0].status, tabvox::Entry_status::failed);
  EXPECT_EQ(tabvox::failed_entry_text(report.entries[0]), GetParam().message);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureReport,
    testing::Values(
        Reported{"EmptyAddress", EPSXE_202, STATIC, "<Address/>", "line 3: Address has no text"},
        Reported{"OutOfRange", DUCKSTATION, STATIC,
                 "<Description>HP</Description><Address>ePSXe.exe+FFFFFFFFFFFFFFFF</Address>",
                 "line 3, entry \"HP\": Address \"ePSXe.exe+FFFFFFFFFFFFFFFF\": number out of the signed 64-bit range"},
        Reported{"BadOffset", EPSXE_202, STATIC, "<Address/><Offsets><Offset>q</Offset></Offsets>",
                 "line 3: Offset \"q\": not a hexadecimal number"},
        Reported{"NoOffset", EPSXE_202, STATIC, "<Address/><Offsets/>", "line 3: Offsets holds no Offset"},
        Reported{"Dereference", EPSXE_202, RELATIVE, "<Address>[base+4]+8</Address>",
                 "line 3: Address \"[base+4]+8\": a pointer dereference, which cannot be converted"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
