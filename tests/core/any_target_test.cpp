// The target `any`: entries written against consoleRAM, the finder entry at the top of the table,
// and tables for any emulator read back.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "any/any_emulator.h"
#include "any/console_memory_finder.h"
#include "convert/base_manager.h"
#include "table/table_bytes.h"
#include "tabvox/profile_list.h"
#include "xml_support.h"

namespace {

using tabvox::Entry_outcome;
using tabvox::Profile_list;
using tabvox::test::compact;
using tabvox::test::first_entry;
using tabvox::test::parse;
using tabvox::test::table_with_entry;

// The duckstation base pointer as Address text, spliced into entries by string-literal
// concatenation.
#define DUCK R"("duckstation-qt-x64-ReleaseLTCG.exe"+6D16D8)"

// The built-in catalogue, kept in a static so the Emulator pointers it hands out stay valid in
// every test.
const Profile_list& profiles() {
  static const Profile_list list;
  return list;
}

// The any-profile for PSX, the target when tables are written for any emulator and the source when
// they are read back.
Emulator* any_psx() { return profiles().any_for("PSX"); }

// One entry converted from a catalogue profile into any: its children before and after, the
// outcome kind, and the console-memory offset the outcome records, none when the entry is left.
struct Rewrite {
  const char* name;
  const char* source;  // key
  const char* before;  // the entry's children
  const char* after;
  Entry_outcome::Kind kind;
  std::optional<std::int64_t> location;
};

void PrintTo(const Rewrite& c, std::ostream* out) { *out << c.name; }

class AnyRewrite : public testing::TestWithParam<Rewrite> {};

TEST_P(AnyRewrite, WritesConsoleRamWhereTheStaticRewriteConverts) {
  const Rewrite& c = GetParam();
  auto document = parse(table_with_entry(c.before));
  // The any-profile's convert is called on the one entry directly, with the source found by key
  // and RELATIVE mode, so no finder or report is involved.
  const Entry_outcome outcome = any_psx()->convert(first_entry(*document), profiles().find(c.source), RELATIVE);
  // With ePSXe 1.7.0 at 94C020: 0094C120 minus 94C020 is 100, 0094c1ab gives 18B in upper case,
  // 0094C000 gives -20 written as consoleRAM-20, and "ePSXe.exe"+54C120 is 400000+54C120 = 94C120,
  // again 100.
  EXPECT_EQ(compact(*first_entry(*document)), std::string("<CheatEntry>") + c.after + "</CheatEntry>");
  // A pointer from duckstation's base keeps its first offset as the consoleRAM offset and loses
  // that Offsets element, while a second Offsets element stays; psxfin is relative, so 1F00 is
  // already the offset; group headers, parent-relative and symbol-based addresses are left with
  // their own kinds.
  EXPECT_EQ(outcome.kind, c.kind);
  // The location is signed, so -0x20 and -0x10 stand for addresses below the start of console
  // memory.
  EXPECT_EQ(outcome.location, c.location);
}

// ePSXe 1.7.0 keeps console memory at 94C020, its module at 400000.
INSTANTIATE_TEST_SUITE_P(
    Entries, AnyRewrite,
    testing::Values(
        Rewrite{"Plain", "epsxe170", "<Address>0094C120</Address>", "<Address>consoleRAM+100</Address>",
                Entry_outcome::converted, 0x100},
        Rewrite{"PlainAtTheStartWritesZero", "epsxe170", "<Address>0094C020</Address>",
                "<Address>consoleRAM+0</Address>", Entry_outcome::converted, 0},
        Rewrite{"UpperCaseDigitsWithoutLeadingZeros", "epsxe170", "<Address>0094c1ab</Address>",
                "<Address>consoleRAM+18B</Address>", Entry_outcome::converted, 0x18B},
        Rewrite{"ModuleRelative", "epsxe170", R"(<Address>"ePSXe.exe"+54C120</Address>)",
                "<Address>consoleRAM+100</Address>", Entry_outcome::converted, 0x100},
        Rewrite{"NegativeRawCode", "epsxe170", "<Address>0094C000</Address>", "<Address>consoleRAM-20</Address>",
                Entry_outcome::converted, -0x20},
        Rewrite{"FromRelativeSource", "psxfin", "<Address>1F00</Address>", "<Address>consoleRAM+1F00</Address>",
                Entry_outcome::converted, 0x1F00},
        Rewrite{"PointerTakesItsFirstOffsetAndLosesItsOffsets", "duckstation",
                "<Address>" DUCK "</Address><Offsets><Offset>1CE</Offset><Offset>4</Offset></Offsets>",
                "<Address>consoleRAM+1CE</Address>", Entry_outcome::converted, 0x1CE},
        Rewrite{"PointerWithANegativeOffset", "duckstation",
                "<Address>" DUCK "</Address><Offsets><Offset>-10</Offset></Offsets>",
                "<Address>consoleRAM-10</Address>", Entry_outcome::converted, -0x10},
        Rewrite{"PointerKeepsASecondOffsets", "duckstation",
                "<Address>" DUCK "</Address><Offsets><Offset>8</Offset></Offsets><Offsets><Offset>9</Offset></Offsets>",
                "<Address>consoleRAM+8</Address><Offsets><Offset>9</Offset></Offsets>", Entry_outcome::converted, 8},
        Rewrite{"GroupHeaderStays", "epsxe170", "<Description>group</Description>",
                "<Description>group</Description>", Entry_outcome::no_address, std::nullopt},
        Rewrite{"ParentRelativeStays", "epsxe170", "<Address>+10</Address>", "<Address>+10</Address>",
                Entry_outcome::parent_relative, std::nullopt},
        Rewrite{"SymbolBasedStays", "epsxe170", "<Address>baseRAMAddr+1CE758</Address>",
                "<Address>baseRAMAddr+1CE758</Address>", Entry_outcome::symbol, std::nullopt},
        Rewrite{"BareSymbolStays", "epsxe170", "<Address>counter5</Address>", "<Address>counter5</Address>",
                Entry_outcome::symbol, std::nullopt},
        Rewrite{"PointerPathFromASymbolStays", "duckstation",
                "<Address>hero+C</Address><Offsets><Offset>10</Offset></Offsets>",
                "<Address>hero+C</Address><Offsets><Offset>10</Offset></Offsets>", Entry_outcome::symbol,
                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One entry that cannot be written for any emulator, and the reason the report gives for it.
struct Failing {
  const char* name;
  const char* source;
  const char* entry;
  const char* reason;  // as the report gives it
};

void PrintTo(const Failing& c, std::ostream* out) { *out << c.name; }

class AnyFailure : public testing::TestWithParam<Failing> {};

// As into any other target: the entry is listed with what was wrong and stays as it was.
TEST_P(AnyFailure, FailsAsTheStaticRewriteDoes) {
  const Failing& c = GetParam();
  auto document = parse(table_with_entry(c.entry));
  const std::string entry_before = compact(*first_entry(*document));
  // Base_manager converts the whole document from source to target and records each entry in the
  // report; here the one entry must fail.
  const tabvox::Report report = Base_manager(profiles().find(c.source), any_psx(), RELATIVE).convert(document.get());
  ASSERT_EQ(report.entries.size(), 1u);
  EXPECT_EQ(report.entries[0].status, tabvox::Entry_status::failed);
  // Reasons quote the text at fault: ?12 and zz are no hexadecimal numbers, a bracketed base is a
  // dereference, and psxfin has no module address for a "psxfin.exe" base.
  EXPECT_EQ(report.entries[0].reason, c.reason);
  // first_entry still finds the original entry, so nothing was put ahead of it.
  EXPECT_EQ(compact(*first_entry(*document)), entry_before) << "a table that is not saved gets no finder either";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, AnyFailure,
    testing::Values(
        Failing{"NotANumber", "epsxe170", "<Address>?12</Address>", R"(Address "?12": not a hexadecimal number)"},
        Failing{"Dereference", "epsxe170", "<Address>[base+4]+10</Address>",
                R"(Address "[base+4]+10": a pointer dereference, which cannot be converted)"},
        Failing{"ModuleWithoutModuleBase", "psxfin", R"(<Address>"psxfin.exe"+10</Address>)",
                R"(Address ""psxfin.exe"+10": module-relative, but psxfin 1.13 has no fixed module address)"},
        Failing{"PointerOffsetIsRead", "duckstation",
                "<Address>" DUCK "</Address><Offsets><Offset>zz</Offset></Offsets>",
                R"(Offset "zz": not a hexadecimal number)"}),
    [](const auto& info) { return std::string(info.param.name); });

// One entry read from a table for any emulator into a catalogue profile, in the mode given.
struct Back {
  const char* name;
  const char* target;  // key
  MODE mode;
  const char* before;
  const char* after;   // nullptr: the entry fails
  const char* reason;  // the report's reason when it is left or fails
};

void PrintTo(const Back& c, std::ostream* out) { *out << c.name; }

class FromAny : public testing::TestWithParam<Back> {};

TEST_P(FromAny, ReadsConsoleRamAsTheRawCode) {
  const Back& c = GetParam();
  auto document = parse(table_with_entry(c.before));
  // With ePSXe 2.0.5 at D12020, consoleRAM+100 is D12120 and " CONSOLERAM + 100 - 4" is
  // D12020+100-4 = D1211C; consoleRAM-20 gives D12000 and consoleRAM alone D12020. Into relative
  // targets the offset goes into an Offsets element under duckstation's pointer or the RAM symbol.
  const tabvox::Report report = Base_manager(any_psx(), profiles().find(c.target), c.mode).convert(document.get());
  ASSERT_EQ(report.entries.size(), 1u);
  EXPECT_EQ(compact(*first_entry(*document)),
            std::string("<CheatEntry>") + (c.after != nullptr ? c.after : c.before) + "</CheatEntry>");
  // The status follows from the case: no after text means failed, a reason means unchanged,
  // otherwise converted.
  EXPECT_EQ(report.entries[0].status, c.after == nullptr ? tabvox::Entry_status::failed
                                      : c.reason[0] != '\0' ? tabvox::Entry_status::unchanged
                                                            : tabvox::Entry_status::converted);
  // "symbol" is the reason for any other name, consoleRAM2 and a consoleRAM path with offsets
  // included, and "parent-relative" for a leading '+'; a module or number base fails as written
  // for one emulator.
  EXPECT_EQ(report.entries[0].reason, c.reason);
}

// ePSXe 2.0.5 keeps console memory at D12020.
INSTANTIATE_TEST_SUITE_P(
    Entries, FromAny,
    testing::Values(
        Back{"PlainIntoStatic", "epsxe205", STATIC, "<Address>consoleRAM+100</Address>", "<Address>D12120</Address>",
             ""},
        Back{"EveryTermCountsAndCaseIsIgnored", "epsxe205", STATIC, "<Address> CONSOLERAM + 100 - 4</Address>",
             "<Address>D1211C</Address>", ""},
        Back{"NegativeRawCode", "epsxe205", STATIC, "<Address>consoleRAM-20</Address>", "<Address>D12000</Address>",
             ""},
        Back{"TheSymbolAloneIsTheStart", "epsxe205", STATIC, "<Address>consoleRAM</Address>",
             "<Address>D12020</Address>", ""},
        Back{"PlainIntoRelative", "duckstation", RELATIVE, "<Address>consoleRAM+100</Address>",
             "<Address>" DUCK "</Address><Offsets><Offset>100</Offset></Offsets>", ""},
        Back{"IntoDuckstationRam", "duckstation-ram", RELATIVE, "<Address>consoleRAM+1F00</Address>",
             "<Address>RAM</Address><Offsets><Offset>1F00</Offset></Offsets>", ""},
        Back{"PointerFollowsTodaysRules", "epsxe205", STATIC,
             "<Address>" DUCK "</Address><Offsets><Offset>100</Offset></Offsets>", "<Address>D12120</Address>", ""},
        Back{"AnotherSymbolBelongsToTheTable", "epsxe205", STATIC, "<Address>baseRAMAddr+100</Address>",
             "<Address>baseRAMAddr+100</Address>", "symbol"},
        Back{"ALongerNameIsAnotherSymbol", "epsxe205", STATIC, "<Address>consoleRAM2+100</Address>",
             "<Address>consoleRAM2+100</Address>", "symbol"},
        Back{"ABareSymbolStays", "epsxe205", STATIC, "<Address>counter5</Address>", "<Address>counter5</Address>",
             "symbol"},
        Back{"APointerPathFromConsoleRamStays", "epsxe205", STATIC,
             "<Address>consoleRAM+10</Address><Offsets><Offset>4</Offset></Offsets>",
             "<Address>consoleRAM+10</Address><Offsets><Offset>4</Offset></Offsets>", "symbol"},
        Back{"ParentRelativeStays", "epsxe205", STATIC, "<Address>+10</Address>", "<Address>+10</Address>",
             "parent-relative"},
        Back{"ModuleBaseFails", "epsxe205", STATIC, R"(<Address>"ePSXe.exe"+A82120</Address>)", nullptr,
             R"(Address ""ePSXe.exe"+A82120": written for one emulator, not for any)"},
        Back{"NumberBaseFails", "duckstation", RELATIVE, "<Address>00D12120</Address>", nullptr,
             R"(Address "00D12120": written for one emulator, not for any)"},
        Back{"NumberWithTermsFails", "epsxe205", STATIC, "<Address>D12000+120</Address>", nullptr,
             R"(Address "D12000+120": written for one emulator, not for any)"},
        Back{"ATermThatIsNoNumberFails", "epsxe205", STATIC, "<Address>consoleRAM+zz</Address>", nullptr,
             R"(Address "consoleRAM+zz": not a hexadecimal number)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The finder entry's children, as the memory editor reads them.
struct Finder_fields {
  std::string id;
  std::string description;
  std::string variable_type;
  std::string script;
};

// Empty when the child is missing or holds no text, so a missing field fails the comparison
// instead of crashing.
std::string text_of(const tinyxml2::XMLElement* entry, const char* name) {
  const tinyxml2::XMLElement* child = entry->FirstChildElement(name);
  return child != nullptr && child->GetText() != nullptr ? child->GetText() : "";
}

// The four fields, in the order the struct declares them.
Finder_fields fields_of(const tinyxml2::XMLElement* entry) {
  return {text_of(entry, "ID"), text_of(entry, "Description"), text_of(entry, "VariableType"),
          text_of(entry, "AssemblerScript")};
}

// One table, and the ID the finder must get in it.
struct Placement {
  const char* name;
  const char* table;
  const char* id;  // the finder's ID
};

void PrintTo(const Placement& c, std::ostream* out) { *out << c.name; }

class FinderEntry : public testing::TestWithParam<Placement> {};

TEST_P(FinderEntry, ComesFirstWithTheNextId) {
  const Placement& c = GetParam();
  auto document = parse(c.table);
  Base_manager(profiles().find("epsxe170"), any_psx(), RELATIVE).convert(document.get());
  // The first child node, not the first element: a comment ahead of the finder would make
  // ToElement return null and fail the assertion.
  const tinyxml2::XMLNode* first_child =
      document->FirstChildElement("CheatTable")->FirstChildElement("CheatEntries")->FirstChild();
  const tinyxml2::XMLElement* first = first_child != nullptr ? first_child->ToElement() : nullptr;
  ASSERT_NE(first, nullptr);
  // The reference cast reaches finder_profiles and throws std::bad_cast if the PSX any-profile is
  // of another type.
  const auto& any = dynamic_cast<const tabvox::Any_emulator&>(*any_psx());
  const Finder_fields fields = fields_of(first);
  // One past the largest whole-number ID of any entry at any depth, blanks allowed: 7, 3 and 12
  // give 13; x, -4 and an ID outside the entries are skipped, so 2 gives 3; no IDs at all give 0.
  EXPECT_EQ(fields.id, c.id);
  EXPECT_EQ(fields.description, "\"Find console memory (tick this first)\"");
  EXPECT_EQ(fields.variable_type, "Auto Assembler Script");
  // The script finder_assembler_script writes for PSX with the any-profile's finder profiles.
  EXPECT_EQ(fields.script, tabvox::finder_assembler_script("PSX", any.finder_profiles()));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FinderEntry,
    testing::Values(
        Placement{"NoIdsGiveZero", "<CheatTable><CheatEntries><CheatEntry/></CheatEntries></CheatTable>", "0"},
        Placement{"EmptyEntryList", "<CheatTable><CheatEntries/></CheatTable>", "0"},
        Placement{"LargestIdAnywherePlusOne",
                  "<CheatTable><CheatEntries><CheatEntry><ID>7</ID></CheatEntry><CheatEntry><ID>3</ID>"
                  "<CheatEntries><CheatEntry><ID> 12 </ID></CheatEntry></CheatEntries></CheatEntry>"
                  "</CheatEntries></CheatTable>",
                  "13"},
        Placement{"OnlyNumbersInEntriesCount",
                  "<CheatTable><ID>99</ID><CheatEntries><CheatEntry><ID>x</ID></CheatEntry><CheatEntry><ID>-4</ID>"
                  "</CheatEntry><CheatEntry><ID>2</ID></CheatEntry></CheatEntries></CheatTable>",
                  "3"},
        Placement{"BeforeAnythingElseInTheList",
                  "<CheatTable><CheatEntries><!--mine--><CheatEntry><ID>0</ID></CheatEntry></CheatEntries>"
                  "</CheatTable>",
                  "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FinderEntry, NoneWithoutAnEntryList) {
  // Without a CheatEntries element there is no place for a finder, and the table is left exactly
  // as it was.
  auto document = parse("<CheatTable><UserdefinedSymbols/></CheatTable>");
  Base_manager(profiles().find("epsxe170"), any_psx(), RELATIVE).convert(document.get());
  EXPECT_EQ(compact(*document), "<CheatTable><UserdefinedSymbols/></CheatTable>");
}

// The memory editor reads the script back exactly, whatever characters the Lua holds.
TEST(FinderEntry, ScriptReadsBackFromTheSavedTable) {
  auto document = parse("<CheatTable><CheatEntries><CheatEntry><ID>4</ID></CheatEntry></CheatEntries></CheatTable>");
  Base_manager(profiles().find("epsxe170"), any_psx(), RELATIVE).convert(document.get());
  // Printed and parsed again, as saving and loading would, before the script is compared.
  const auto saved = parse(tabvox::print_table(*document));
  const auto& any = dynamic_cast<const tabvox::Any_emulator&>(*any_psx());
  EXPECT_EQ(fields_of(first_entry(*saved)).script, tabvox::finder_assembler_script("PSX", any.finder_profiles()));
}

// A table for any emulator carries its finder; read back, the finder goes, and converted to any
// again the table gets a new one in the same place: nothing else changes.
TEST(FinderEntry, GoesWhenTheTableIsReadBackAndComesBackTheSame) {
  const char* table =
      "<CheatTable><CheatEntries><CheatEntry><ID>4</ID><Address>0094C120</Address></CheatEntry></CheatEntries>"
      "</CheatTable>";
  auto document = parse(table);
  Base_manager(profiles().find("epsxe170"), any_psx(), RELATIVE).convert(document.get());
  // The table as written for any, finder included, which a conversion from any to any must
  // reproduce.
  const std::string for_any = compact(*document);
  // Any to any takes the finder out and puts an equal one back: with it gone the largest ID is 4,
  // so the new one gets 5 as before.
  Base_manager(any_psx(), any_psx(), RELATIVE).convert(document.get());
  EXPECT_EQ(compact(*document), for_any);

  Base_manager(any_psx(), profiles().find("epsxe170"), STATIC).convert(document.get());
  // Read back STATIC into ePSXe 1.7.0, consoleRAM+100 is 94C020+100 = 94C120, written without the
  // leading zeros the input had, and the finder is gone.
  EXPECT_EQ(compact(*document), "<CheatTable><CheatEntries><CheatEntry><ID>4</ID><Address>94C120</Address></CheatEntry>"
                                "</CheatEntries></CheatTable>");
}

// Only a top-level entry with the finder's description and a script is the finder.
TEST(FinderEntry, OnlyTheTopLevelFinderIsRemoved) {
  const std::string script = "<AssemblerScript>[ENABLE]</AssemblerScript>";
  const std::string description = R"x(<Description>"Find console memory (tick this first)"</Description>)x";
  const std::string finder = "<CheatEntry>" + description +
                             script + "</CheatEntry>";
  const std::string no_script = "<CheatEntry>" + description + "</CheatEntry>";
  const std::string other = R"(<CheatEntry><Description>"Find it"</Description>)" + script + "</CheatEntry>";
  const std::string nested = "<CheatEntry><CheatEntries>" + finder + "</CheatEntries></CheatEntry>";
  // The first and the last entries are top-level finders and both go; an entry with no script, one
  // with another description and a finder nested in a group stay in place.
  auto document = parse("<CheatTable><CheatEntries>" + finder + no_script + other + nested + finder +
                        "</CheatEntries></CheatTable>");
  Base_manager(any_psx(), profiles().find("epsxe170"), STATIC).convert(document.get());
  EXPECT_EQ(compact(*document),
            "<CheatTable><CheatEntries>" + no_script + other + nested + "</CheatEntries></CheatTable>");
}

// A consoleRAM symbol saved with a table (by a finder that registered it from Lua) goes whenever
// a table for any emulator is written or read: every load would register it again at the old
// address. The table's other symbols stay, and only they are named in the report's warning.
struct Saved_symbol_case {
  // One conversion with the any-profile on either side or both, and the one entry it converts.
  const char* name;
  const char* source;  // key; "any" for the any-profile
  const char* target;
  const char* entry;   // the one entry's children
};

void PrintTo(const Saved_symbol_case& c, std::ostream* out) { *out << c.name; }

class SavedConsoleRam : public testing::TestWithParam<Saved_symbol_case> {};

// "any" stands for the PSX any-profile; every other key is looked up in the catalogue.
Emulator* profile_or_any(const char* key) { return std::string(key) == "any" ? any_psx() : profiles().find(key); }

TEST_P(SavedConsoleRam, GoesAndTheTablesOwnSymbolsStay) {
  const Saved_symbol_case& c = GetParam();
  // Symbols that must stay: baseRAMAddr, and consoleRAM2, which only begins with consoleRAM.
  const std::string kept = "<SymbolEntry><Name>baseRAMAddr</Name><Address>21800000000</Address></SymbolEntry>"
                           "<SymbolEntry><Name>consoleRAM2</Name><Address>10</Address></SymbolEntry>";
  // The table holds consoleRAM twice, once in other case with blanks around it; both must be
  // removed.
  auto document = parse(std::string("<CheatTable><CheatEntries><CheatEntry>") + c.entry +
                        "</CheatEntry></CheatEntries><UserdefinedSymbols>"
                        "<SymbolEntry><Name>consoleRAM</Name><Address>7FF5C0000000</Address></SymbolEntry>" +
                        kept + "<SymbolEntry><Name> CONSOLEram </Name><Address>30000000</Address></SymbolEntry>"
                        "</UserdefinedSymbols></CheatTable>");
  const tabvox::Report report =
      Base_manager(profile_or_any(c.source), profile_or_any(c.target), STATIC).convert(document.get());
  ASSERT_EQ(report.count(tabvox::Entry_status::failed), 0u);
  const tinyxml2::XMLElement* symbols = document->FirstChildElement("CheatTable")->FirstChildElement("UserdefinedSymbols");
  ASSERT_NE(symbols, nullptr);
  // Only the two kept symbols remain, in their order.
  EXPECT_EQ(compact(*symbols), "<UserdefinedSymbols>" + kept + "</UserdefinedSymbols>");
  ASSERT_EQ(report.warnings.size(), 1u);
  // The one warning names only the symbols that stay, in table order.
  EXPECT_EQ(report.warnings[0].message,
            "the table's own symbols (baseRAMAddr, consoleRAM2) keep their addresses: they are not converted");
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, SavedConsoleRam,
    testing::Values(Saved_symbol_case{"ToAny", "epsxe170", "any", "<Address>0094C120</Address>"},
                    Saved_symbol_case{"FromAny", "any", "epsxe170", "<Address>consoleRAM+100</Address>"},
                    Saved_symbol_case{"AnyToAny", "any", "any", "<Address>consoleRAM+100</Address>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Between other profiles a consoleRAM symbol is the table's own, like any other.
TEST(SavedConsoleRam, StaysBetweenOtherProfiles) {
  const std::string table =
      "<CheatTable><CheatEntries><CheatEntry><Address>0094C120</Address></CheatEntry></CheatEntries>"
      "<UserdefinedSymbols><SymbolEntry><Name>consoleRAM</Name><Address>94C020</Address></SymbolEntry>"
      "</UserdefinedSymbols></CheatTable>";
  auto document = parse(table);
  Base_manager(profiles().find("epsxe170"), profiles().find("epsxe205"), STATIC).convert(document.get());
  // From one catalogue profile to another the consoleRAM symbol survives.
  EXPECT_NE(compact(*document).find("<Name>consoleRAM</Name>"), std::string::npos);
}

// A table an older Tabvox wrote for any emulator, refreshed: the finder entry is the current one
// (at the top, with the next ID), the saved symbol goes, and every other entry stays exactly as
// it was, even where a conversion from any would write it anew.
TEST(Refresh, ReplacesTheFinderAndTheSavedSymbolOnly) {
  // Entries a conversion from any would read or rewrite: a spaced sum, pointer paths from
  // consoleRAM and from a module, and a group with a parent-relative and a symbol-based child.
  const std::string entries =
      "<CheatEntry><ID>1</ID><Description>\"hp\"</Description><Address>consoleRAM+1F00</Address></CheatEntry>"
      "<CheatEntry><ID>2</ID><Address> consoleRAM + 100 - 4</Address></CheatEntry>"
      "<CheatEntry><ID>3</ID><Address>consoleRAM+10</Address><Offsets><Offset>4</Offset><Offset>8</Offset></Offsets>"
      "</CheatEntry>"
      "<CheatEntry><ID>4</ID><Address>\"ePSXe.exe\"+4E8E8</Address><Offsets><Offset>1C</Offset><Offset>8</Offset>"
      "</Offsets></CheatEntry>"
      "<CheatEntry><ID>5</ID><Description>group</Description><CheatEntries><CheatEntry><ID>6</ID>"
      "<Address>+10</Address></CheatEntry><CheatEntry><ID>7</ID><Address>baseRAMAddr+20</Address></CheatEntry>"
      "</CheatEntries></CheatEntry>";
  const std::string rest = "<UserdefinedSymbols><SymbolEntry><Name>baseRAMAddr</Name><Address>21800000000</Address>"
                           "</SymbolEntry></UserdefinedSymbols><Comments>mine</Comments>";
  // The older finder carries ID 8 and a shorter script; it is taken out before IDs are counted, so
  // the largest remaining ID, 7, gives the new finder 8 again.
  const std::string old_finder =
      "<CheatEntry><ID>8</ID><Description>\"Find console memory (tick this first)\"</Description>"
      "<VariableType>Auto Assembler Script</VariableType><AssemblerScript>[ENABLE]\n{$lua}\nlocal console = \"PSX\"\n"
      "registerSymbol(\"consoleRAM\", 0)\n{$asm}\n[DISABLE]\nunregistersymbol(consoleRAM)\n</AssemblerScript>"
      "</CheatEntry>";
  const std::string saved = "<SymbolEntry><Name>consoleRAM</Name><Address>7FF5C0000000</Address></SymbolEntry>";
  // The saved consoleRAM symbol is spliced in just before the closing UserdefinedSymbols tag,
  // after baseRAMAddr.
  auto document = parse("<CheatTable><CheatEntries>" + old_finder + entries + "</CheatEntries>" +
                        rest.substr(0, rest.find("</UserdefinedSymbols>")) + saved +
                        rest.substr(rest.find("</UserdefinedSymbols>")) + "</CheatTable>");
  const tabvox::Report report = Base_manager(any_psx(), any_psx(), RELATIVE).convert(document.get());
  // The module-based pointer of entry 4 does not fail, unlike a module-based Address without
  // offsets.
  EXPECT_EQ(report.count(tabvox::Entry_status::failed), 0u);

  const auto& any = dynamic_cast<const tabvox::Any_emulator&>(*any_psx());
  // Built with empty fields and filled by SetText, so the script goes through the same XML
  // escaping as in the converted document.
  auto expected = parse("<CheatTable><CheatEntries><CheatEntry><ID>8</ID><Description/><VariableType/>"
                        "<AssemblerScript/></CheatEntry>" + entries + "</CheatEntries>" + rest + "</CheatTable>");
  tinyxml2::XMLElement* finder = first_entry(*expected);
  finder->FirstChildElement("Description")->SetText("\"Find console memory (tick this first)\"");
  finder->FirstChildElement("VariableType")->SetText("Auto Assembler Script");
  finder->FirstChildElement("AssemblerScript")->SetText(tabvox::finder_assembler_script("PSX", any.finder_profiles()).c_str());
  // Every other entry matches byte for byte: entry 2 keeps its blanks and none is written anew as
  // consoleRAM plus an offset.
  EXPECT_EQ(compact(*document), compact(*expected));

  std::vector<std::optional<std::int64_t>> locations;
  for (const tabvox::Entry_record& record : report.entries) locations.push_back(record.location);
  // One record per entry in document order, nested ones included: 1F00 for entry 1, 100-4 = FC for
  // entry 2, the first offset 1C for the module pointer, and none for the consoleRAM path with
  // offsets, the group, the parent-relative and the symbol-based entries.
  EXPECT_EQ(locations, (std::vector<std::optional<std::int64_t>>{0x1F00, 0xFC, std::nullopt, 0x1C, std::nullopt,
                                                                  std::nullopt, std::nullopt}));
}

// An entry written for one emulator fails as reading the table for one would: the table, not
// saved, keeps its old finder.
TEST(Refresh, FailsOnAnEntryForOneEmulator) {
  auto document = parse(table_with_entry(R"(<Address>"ePSXe.exe"+A82120</Address>)"));
  // Any to any reads the table as a conversion from any does, so a module base fails the same way.
  const tabvox::Report report = Base_manager(any_psx(), any_psx(), RELATIVE).convert(document.get());
  ASSERT_EQ(report.entries.size(), 1u);
  EXPECT_EQ(report.entries[0].status, tabvox::Entry_status::failed);
  EXPECT_EQ(report.entries[0].reason, R"(Address ""ePSXe.exe"+A82120": written for one emulator, not for any)");
}

// A stray finder in a table converted to any again is replaced, not doubled.
TEST(FinderEntry, OneFinderWhenTheTableHadOne) {
  // The table starts with a finder holding the script "old" and no ID.
  auto document = parse("<CheatTable><CheatEntries><CheatEntry><Description>\"Find console memory (tick this first)\""
                        "</Description><AssemblerScript>old</AssemblerScript></CheatEntry><CheatEntry><ID>1</ID>"
                        "<Address>0094C120</Address></CheatEntry></CheatEntries></CheatTable>");
  Base_manager(profiles().find("epsxe170"), any_psx(), RELATIVE).convert(document.get());
  const std::string table = compact(*document);
  const std::string description = "<Description>\"Find console memory";
  // The description occurs once: the stray finder was replaced, not joined by a second.
  EXPECT_EQ(table.find(description), table.rfind(description));
  EXPECT_EQ(table.find(">old<"), std::string::npos);
}

TEST(AnyProfile, IsOfItsConsoleAndKnowsItsProfiles) {
  const Emulator& any = *any_psx();
  // is_any_profile tells the any-profile from a catalogue profile such as duckstation.
  EXPECT_TRUE(tabvox::is_any_profile(any));
  EXPECT_FALSE(tabvox::is_any_profile(*profiles().find("duckstation")));
  EXPECT_EQ(any.get_key(), "any");
  // Name and version, joined by a blank, read as one phrase.
  EXPECT_EQ(any.get_name() + " " + any.get_version(), "Any emulator (the table finds console memory itself)");
  EXPECT_EQ(any.get_console_name(), "PSX");
  // A memory size of 0x200000, and a profile that is neither static nor a user's.
  EXPECT_EQ(any.get_memory_size(), 0x200000u);
  EXPECT_FALSE(any.is_static());
  EXPECT_FALSE(tabvox::is_user_profile(any));
}

}  // namespace
