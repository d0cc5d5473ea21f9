/*
 * Checks the Report that Base_manager::convert builds when it converts a table between two
 * profiles, by default ePSXe 2.0.5 to Duckstation in STATIC mode. Each CheatEntry gets a record
 * with its status, reason, location and texts before and after, and the report also holds warnings
 * with a kind, a line and an entry index. report_text and failed_entries_text render the report,
 * naming entries by line, or by record for an old binary table. The tests also check that
 * descriptions from a table declaring a single-byte encoding come out as UTF-8, in the report and
 * in its standalone copy.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "binary_table_bytes.h"
#include "convert/base_manager.h"
#include "table/table_bytes.h"
#include "tabvox/report_text.h"
#include "xml_support.h"

namespace {

using tabvox::Entry_status;
using tabvox::Report;
using tabvox::test::parse;
using tabvox::test::profile;
using tinyxml2::XMLDocument;

// The parsed document and both profiles live only for this call, so each test gets a fresh
// conversion from its XML alone.
Report report_of(const std::string& xml, EMU_ID source_id = EPSXE_205, EMU_ID target_id = DUCKSTATION,
                 MODE mode = STATIC) {
  auto document = parse(xml);
  const auto source = profile(source_id);
  const auto target = profile(target_id);
  return Base_manager(source.get(), target.get(), mode).convert(document.get());
}

// Copies the views into owned strings so the offset lists compare with EXPECT_EQ and print
// readably on failure.
std::vector<std::string> strings(std::span<const std::string_view> texts) { return {texts.begin(), texts.end()}; }

std::string table(const std::string& entries) { return "<CheatTable><CheatEntries>" + entries + "</CheatEntries></CheatTable>"; }

// Each entry on a line of its own: the first one of a table is on line 2.
std::string entry(const std::string& children) { return "\n<CheatEntry>" + children + "</CheatEntry>"; }

struct Record_case {
  const char* name;
  const char* children;  // of the one entry
  Entry_status status;
  const char* reason;
  // Location relative to the console memory's start; nullopt where the conversion learns none, as
  // for a pointer whose first offset is not a number.
  std::optional<std::int64_t> location;
};

std::ostream& operator<<(std::ostream& out, const Record_case& c) { return out << c.name; }

class EntryRecord : public testing::TestWithParam<Record_case> {};

// ePSXe 2.0.5 (console memory at D12020) into Duckstation.
TEST_P(EntryRecord, SaysWhatHappenedAndWhy) {
  // Every case has exactly one entry, so the first record is the one under test.
  const Report report = report_of(table(entry(GetParam().children)));
  ASSERT_EQ(report.entries.size(), 1u);
  const tabvox::Entry_record& record = report.entries[0];
  EXPECT_EQ(record.status, GetParam().status);
  EXPECT_EQ(record.reason, GetParam().reason);
  EXPECT_EQ(record.location, GetParam().location);
  // A record carries texts after conversion exactly when it was converted; unchanged and failed
  // entries have none.
  EXPECT_EQ(record.after.has_value(), GetParam().status == Entry_status::converted);
}

// Worked locations: 00D12120 - D12020 = 0x100 and 00D12000 gives -0x20, still converted. A pointer
// "?x" takes its location from the first offset, 1F. Any comment, element or CDATA mixed with the
// text fails, while a CDATA section holding the whole text converts like plain text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EntryRecord,
    testing::Values(
        Record_case{"Plain", "<Address>00D12120</Address>", Entry_status::converted, "", 0x100},
        Record_case{"BelowConsoleMemory", "<Address>00D12000</Address>", Entry_status::converted, "", -0x20},
        Record_case{"PointerWithNumberOffset", "<Address>?x</Address><Offsets><Offset>1F</Offset></Offsets>",
                    Entry_status::converted, "", 0x1F},
        Record_case{"PointerWithOtherOffset", "<Address>?x</Address><Offsets><Offset>y</Offset></Offsets>",
                    Entry_status::converted, "", std::nullopt},
        Record_case{"NoAddress", "<Description>group</Description>", Entry_status::unchanged, "no-address",
                    std::nullopt},
        // The Address an old binary table gives a script entry is never read.
        Record_case{"ScriptEntry",
                    "<Address>00000000</Address><VariableType>Auto Assembler Script</VariableType>"
                    "<AssemblerScript>[ENABLE]</AssemblerScript>",
                    Entry_status::unchanged, "no-address", std::nullopt},
        Record_case{"ParentRelative", "<Address>+10</Address>", Entry_status::unchanged, "parent-relative",
                    std::nullopt},
        Record_case{"Symbol", "<Address>baseRAMAddr+1CE758</Address>", Entry_status::unchanged, "symbol",
                    std::nullopt},
        Record_case{"Failed", "<Address>?zz</Address>", Entry_status::failed,
                    "Address \"?zz\": not a hexadecimal number", std::nullopt},
        // Rewriting the text would leave the markup, and with a comment first the old text too.
        Record_case{"CommentBeforeTheAddress", "<Address><!-- note -->\"ePSXe.exe\"+A82120</Address>",
                    Entry_status::failed, "Address holds an XML comment; edit it by hand", std::nullopt},
        Record_case{"CommentAfterTheAddress", "<Address>00D12120<!-- note --></Address>", Entry_status::failed,
                    "Address holds an XML comment; edit it by hand", std::nullopt},
        Record_case{"ElementInTheAddress", "<Address>00D1<b>21</b>20</Address>", Entry_status::failed,
                    "Address holds an element <b>; edit it by hand", std::nullopt},
        Record_case{"CdataBesideTheAddress", "<Address>00D1<![CDATA[2120]]></Address>", Entry_status::failed,
                    "Address holds a CDATA section beside its text; edit it by hand", std::nullopt},
        Record_case{"CommentInAnOffset",
                    "<Address>?x</Address><Offsets><Offset>8</Offset><Offset>1F<!-- x --></Offset></Offsets>",
                    Entry_status::failed, "Offset holds an XML comment; edit it by hand", std::nullopt},
        Record_case{"CdataAddressAlone", "<Address><![CDATA[00D12120]]></Address>", Entry_status::converted, "",
                    0x100}),
    [](const auto& info) { return std::string(info.param.name); });

// The group has no Address but still gets a record, and it comes before its nested entry. The
// quotes around a description are dropped.
TEST(Report, RecordsComeInDocumentOrderWithTheirTexts) {
  const Report report = report_of(table(
      "\n<CheatEntry><Description>\"Group\"</Description><CheatEntries>" +
      entry("<Description>Inner</Description><Address>\"ePSXe.exe\"+A82120</Address>") + "</CheatEntries></CheatEntry>" +
      entry("<Address>?x</Address><Offsets><Offset>8</Offset><Offset/></Offsets>")));
  ASSERT_EQ(report.entries.size(), 3u);
  EXPECT_EQ(report.entries[0].line, 2);
  EXPECT_EQ(report.entries[0].description, "Group");
  EXPECT_EQ(report.entries[1].line, 3);
  EXPECT_EQ(report.entries[1].description, "Inner");
  EXPECT_EQ(report.entries[1].before.address, "\"ePSXe.exe\"+A82120");
  // The module-relative source address becomes Duckstation's fixed pointer, and the location 0x100
  // moves into a single offset.
  EXPECT_EQ(report.entries[1].after->address, "\"duckstation-qt-x64-ReleaseLTCG.exe\"+6D16D8");
  EXPECT_EQ(strings(report.entries[1].after->offsets), std::vector<std::string>{"100"});
  EXPECT_EQ(report.entries[2].description, std::nullopt);
  // The empty Offset element stays in the texts before conversion but is gone from those after it.
  EXPECT_EQ(strings(report.entries[2].before.offsets), (std::vector<std::string>{"8", ""}));
  EXPECT_EQ(strings(report.entries[2].after->offsets), std::vector<std::string>{"8"});
}

struct Warning_case {
  const char* name;
  std::string xml;
  // A nullopt line marks a warning about the whole table rather than about one entry.
  std::vector<std::pair<const char*, std::optional<int>>> warnings;  // kind and line, in order
  // Checked only against the last warning, and only when there is at least one.
  const char* in_message;                                          // a part of the last warning's message
};

std::ostream& operator<<(std::ostream& out, const Warning_case& c) { return out << c.name; }

class Warnings : public testing::TestWithParam<Warning_case> {};

TEST_P(Warnings, AreRaised) {
  const Report report = report_of(GetParam().xml);
  std::vector<std::pair<std::string, std::optional<int>>> found, wanted;
  // Kinds are compared by their names so a mismatch prints readably.
  for (const tabvox::Warning& warning : report.warnings) found.emplace_back(kind_name(warning.kind), warning.line);
  for (const auto& [kind, line] : GetParam().warnings) wanted.emplace_back(kind, line);
  EXPECT_EQ(found, wanted);
  if (!report.warnings.empty()) {
    EXPECT_NE(report.warnings.back().message.find(GetParam().in_message), std::string::npos)
        << report.warnings.back().message;
  }
}

// Resolves to location 0x100, inside the console's memory, so it raises no warning.
const std::string inside = entry("<Address>00D12120</Address>");
// Two offsets make a pointer path of two levels, which the warning reports as "up to 2 levels".
const std::string pointer_path = entry("<Address>?x</Address><Offsets><Offset>8</Offset><Offset>4</Offset></Offsets>");
// A path from the source's executable: its levels were pointers inside that emulator.
const std::string source_path =
    entry(R"(<Address>"ePSXe.exe"+4E8E8</Address><Offsets><Offset>8</Offset><Offset>4</Offset></Offsets>)");

INSTANTIATE_TEST_SUITE_P(
    Kinds, Warnings,
    testing::Values(
        Warning_case{"None", table(inside), {}, ""},
        Warning_case{"OutsideMemoryBelow", table(inside + inside + entry("<Address>00D12000</Address>")),
                     {{"outside-memory", 4}}, "location -20 is outside the console's memory (0 to 1FFFFF)"},
        Warning_case{"OutsideMemoryAtTheEnd", table(inside + inside + entry("<Address>00F12020</Address>")),
                     {{"outside-memory", 4}}, "location 200000"},
        Warning_case{"SourceMismatch",
                     table(inside + entry("<Address>0</Address>") + entry("<Address>1</Address>")),
                     {{"outside-memory", 3}, {"outside-memory", 4}, {"source-mismatch", std::nullopt}},
                     "2 of 3 converted entries are outside the console's memory: the table may have been made for "
                     "another emulator than ePSXe 2.0.5"},
        Warning_case{"PointerPath", table(pointer_path + pointer_path), {{"pointer-path", std::nullopt}},
                     "2 entries followed a pointer path of up to 2 levels; under Duckstation"},
        Warning_case{"PointerPathInsideTheSource", table(source_path + source_path), {{"pointer-path", std::nullopt}},
                     "2 entries followed a pointer path of up to 2 levels inside ePSXe 2.0.5; under Duckstation"},
        Warning_case{"PointerPathsNotAllInsideTheSource", table(source_path + pointer_path),
                     {{"pointer-path", std::nullopt}}, "up to 2 levels; under Duckstation"},
        Warning_case{"EntryScript",
                     table(entry("<AssemblerScript>[ENABLE]</AssemblerScript>")), {{"script", 2}},
                     "Auto Assembler script"},
        // Every entry of an old binary table has an AssemblerScript element, most of them empty.
        Warning_case{"EmptyEntryScript", table(inside + entry("<AssemblerScript/>") + entry("<AssemblerScript>\r\n</AssemblerScript>")),
                     {}, ""},
        Warning_case{"TableScript",
                     "<CheatTable><CheatEntries>" + inside + "</CheatEntries><LuaScript>x</LuaScript></CheatTable>",
                     {{"script", std::nullopt}}, "Lua script"},
        Warning_case{"UserSymbols",
                     "<CheatTable><CheatEntries/><UserdefinedSymbols><SymbolEntry><Name>hero</Name></SymbolEntry>"
                     "<SymbolEntry><Name>item</Name></SymbolEntry></UserdefinedSymbols></CheatTable>",
                     {{"user-symbols", std::nullopt}}, "(hero, item)"},
        Warning_case{"NoUserSymbols", "<CheatTable><CheatEntries/><UserdefinedSymbols/></CheatTable>", {}, ""},
        Warning_case{"OtherModule", table(entry("<Address>x.exe+A82120</Address>")), {{"other-module", 2}},
                     "the Address names the module x.exe, not ePSXe 2.0.5's executable ePSXe.exe; it was read as "
                     "if it named ePSXe.exe"},
        Warning_case{"OtherModuleOfAPointer",
                     table(entry("<Address>\"ePSXe.dll\"+10</Address><Offsets><Offset>8</Offset></Offsets>")),
                     {{"other-module", 2}}, "module ePSXe.dll, not"},
        Warning_case{"TheExecutableInAnyLetterCase",
                     table(entry("<Address>\"EPSXE.EXE\"+A82120</Address>") + entry("<Address>D12120</Address>")),
                     {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A view puts each warning beside its entry: by index, since a table written on one line gives
// all of its entries the same line.
TEST(Report, WarningsNameTheirEntryByIndex) {
  const Report report = report_of("<CheatTable><CheatEntries><CheatEntry><Address>00D12120</Address></CheatEntry>"
                                  "<CheatEntry><Address>x.exe+A82120</Address></CheatEntry></CheatEntries>"
                                  "<LuaScript>x</LuaScript></CheatTable>");
  ASSERT_EQ(report.warnings.size(), 2u);
  EXPECT_EQ(report.warnings[0].line, report.entries[0].line);
  // Index 1 is the second entry, the one naming module x.exe.
  EXPECT_EQ(report.warnings[0].entry, std::optional<std::size_t>(1));
  EXPECT_EQ(report.warnings[1].entry, std::nullopt);  // the table's Lua script
}

TEST(ReportText, ShowsEveryEntryTheWarningsAndTheSummary) {
  const Report report = report_of(table(entry("<Description>\"Gold\"</Description><Address>00D12120</Address>") +
                                        entry("<Address>+4</Address>") + entry("<Address>?zz</Address>") +
                                        entry("<Address>0</Address>")));
  // The entry "0" resolves to -D12020, which the target holds as the 64-bit two's complement
  // offset FFFFFFFFFF2EDFE0. The summary counts entries 2 and 5 as converted, the parent-relative
  // entry as left unchanged, and "?zz" as failed.
  EXPECT_EQ(tabvox::report_text(report),
            "line  description                       before → after\n"
            "   2  Gold                              00D12120 → \"duckstation-qt-x64-ReleaseLTCG.exe\"+6D16D8 [100]\n"
            "   3                                    unchanged (parent-relative)\n"
            "   4                                    failed: Address \"?zz\": not a hexadecimal number\n"
            "   5                                    0 → \"duckstation-qt-x64-ReleaseLTCG.exe\"+6D16D8 "
            "[FFFFFFFFFF2EDFE0]\n"
            "warnings:\n"
            "  line 5    outside-memory  location -D12020 is outside the console's memory (0 to 1FFFFF)\n"
            "2 entries converted, 1 left as they are, 1 failed, 1 warning.\n");
}

// An old binary table has no lines: its entries and their warnings go by their records, also
// in a copy of the report, and the text says the table was binary.
TEST(ReportText, NamesTheEntriesOfAnOldBinaryTableByTheirRecords) {
  using tabvox::testing::Binary_record;
  // Three records: Gold in group 1, a failing Hero MP, and an ungrouped entry at 0 that lands
  // outside the memory.
  Binary_record grouped, failing, outside;
  grouped.description = "Gold";
  grouped.group = 1;
  grouped.address_text = "00D12120";
  failing.description = "Hero MP";
  failing.address_text = "?zz";
  outside.description = "";
  outside.address_text = "0";
  XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  // Version 6 with these records and no further table data; an empty string from parse_table means
  // the bytes were accepted.
  ASSERT_EQ(tabvox::parse_table(document, tabvox::testing::binary_table_bytes({6, {grouped, failing, outside}, {}, ""})), "");
  const auto source = profile(EPSXE_205);
  const auto target = profile(DUCKSTATION);
  const Report report = Base_manager(source.get(), target.get(), STATIC).convert(&document);
  EXPECT_EQ(report.binary_version, 6u);
  // The standalone copy must render identically, record numbers and the binary-version line
  // included.
  for (const Report& shown : {report, report.standalone()}) {
    // Ungrouped records come first. The group follows as a line with no record number, then its
    // member record 1.
    EXPECT_EQ(tabvox::report_text(shown),
              "record  description                       before → after\n"
              "     2  Hero MP                           failed: Address \"?zz\": not a hexadecimal number\n"
              "     3                                    0 → \"duckstation-qt-x64-ReleaseLTCG.exe\"+6D16D8 "
              "[FFFFFFFFFF2EDFE0]\n"
              "        Group 1                           unchanged (no-address)\n"
              "     1  Gold                              00D12120 → \"duckstation-qt-x64-ReleaseLTCG.exe\"+6D16D8 [100]\n"
              "warnings:\n"
              "  record 3  outside-memory  location -D12020 is outside the console's memory (0 to 1FFFFF)\n"
              "it was an old binary table (version 6); the converted table is XML\n"
              "2 entries converted, 1 left as they are, 1 failed, 1 warning.\n");
    // Only record 2 failed, so a limit of 10 lists just that one, named by record instead of by
    // line.
    EXPECT_EQ(tabvox::failed_entries_text(shown, 10), "record 2, entry \"Hero MP\": Address \"?zz\": not a hexadecimal number");
  }
}

TEST(ReportText, ListsAtMostTheFirstFailedEntries) {
  std::string entries;
  for (int i = 0; i < 12; ++i) entries += entry("<Description>E" + std::to_string(i) + "</Description><Address>?zz</Address>");
  // Twelve failing entries with a limit of 10.
  const std::string text = tabvox::failed_entries_text(report_of(table(entries)), 10);
  EXPECT_EQ(text.substr(0, text.find('\n')), "line 2, entry \"E0\": Address \"?zz\": not a hexadecimal number");
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "… and 2 more");
  // Ten newlines make eleven lines: the first ten failures, then a line counting the two left out.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
}

}  // namespace

namespace {

// The report reads its texts from the table as they are; a table that declares a single-byte
// encoding gets them in UTF-8 when asked.
struct Encoded_text {
  const char* name;
  const char* declaration;  // the table's, or "" for none
  std::string description;  // as the file holds it
  std::string in_utf8;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const Encoded_text& text, std::ostream* out) { *out << text.name; }

// Declared windows-1252 and ISO-8859-1 decode the same byte differently, and a byte invalid in
// US-ASCII becomes the UTF-8 replacement character. UTF-8, no declaration, or an encoding not
// decoded here leaves the bytes unchanged.
const Encoded_text encoded_texts[] = {
    {"windows_1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "Caf\xE9 \x80 \x93x\x94 \x81",
     "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC2\x81"},
    {"latin1_by_another_name", "<?xml version='1.0' encoding='ISO-8859-1'?>", "Caf\xE9 \x80", "Caf\xC3\xA9 \xC2\x80"},
    {"us_ascii_with_a_stray_byte", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", "HP \xE9", "HP \xEF\xBF\xBD"},
    {"utf8_as_it_is", "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "Caf\xC3\xA9", "Caf\xC3\xA9"},
    {"no_declaration_as_it_is", "", "Caf\xC3\xA9", "Caf\xC3\xA9"},
    {"another_encoding_as_it_is", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "\x83\x65", "\x83\x65"},
};

class Encoded_text_test : public testing::TestWithParam<Encoded_text> {};

TEST_P(Encoded_text_test, is_decoded_from_the_declared_encoding) {
  const Report report = report_of(std::string(GetParam().declaration) +
                                  table(entry("<Description>\"" + GetParam().description + "\"</Description>")));
  ASSERT_EQ(report.entries.size(), 1u);
  // The description is kept as the file holds it; only in_utf8 converts it, using the encoding the
  // report recorded.
  EXPECT_EQ(report.in_utf8(*report.entries[0].description), GetParam().in_utf8);
  // The standalone copy must keep the declared encoding so its in_utf8 gives the same result.
  EXPECT_EQ(report.standalone().in_utf8(*report.standalone().entries[0].description), GetParam().in_utf8);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Encoded_text_test, testing::ValuesIn(encoded_texts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
