// Old binary tables read as the XML the memory editor builds of them: each record's entry, the
// document's layout, and what the document keeps of the binary table.
#include "table/binary_table.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

#include "binary_table_bytes.h"
#include "table/entry_walk.h"
#include "table/loaded_table.h"
#include "table/table_bytes.h"

namespace {

using tabvox::testing::Binary_code;
using tabvox::testing::Binary_layout;
using tabvox::testing::Binary_record;
using tabvox::testing::Binary_step;
using tabvox::testing::binary_table_bytes;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Gives "(none)" when the parent is null or has no such child and "" when the child has no text,
// so an expectation can tell a missing element from an empty one.
std::string text_of(const XMLElement* parent, const char* name) {
  const XMLElement* child = parent != nullptr ? parent->FirstChildElement(name) : nullptr;
  if (child == nullptr) return "(none)";
  return child->GetText() != nullptr ? child->GetText() : "";
}

// Collects the text of each Offset under the entry's Offsets element in document order; an entry
// without Offsets gives an empty list, and an Offset without text gives "".
std::vector<std::string> offsets_of(const XMLElement& entry) {
  std::vector<std::string> offsets;
  const XMLElement* list = entry.FirstChildElement("Offsets");
  for (const XMLElement* offset = list ? list->FirstChildElement("Offset") : nullptr; offset != nullptr;
       offset = offset->NextSiblingElement("Offset")) {
    offsets.emplace_back(offset->GetText() != nullptr ? offset->GetText() : "");
  }
  return offsets;
}

// The document parse_table makes of the table, as every front end reads it.
struct Read_table {
  // The first argument asks tinyxml2 to process entities, and PRESERVE_WHITESPACE keeps whitespace
  // in text as it was read, so a script's carriage returns and line ends come back unchanged.
  XMLDocument document{true, tinyxml2::PRESERVE_WHITESPACE};
  // Empty when the bytes were read; otherwise the message parse_table returned. Each test asserts
  // it is empty before looking at the document.
  std::string problem;

  // Parsing happens at construction, so a Read_table can be inspected as soon as it exists.
  explicit Read_table(const std::string& bytes) { problem = tabvox::parse_table(document, bytes); }

  // Gathers each entry that walk_entries hands its first callback, in walk order; the second
  // callback does nothing. The group test shows that a group's header entry comes before the
  // entries it holds.
  std::vector<XMLElement*> entries() {
    std::vector<XMLElement*> all;
    tabvox::walk_entries(
        tabvox::table_entries(document), [&all](const tabvox::Entry_parts& parts) { all.push_back(parts.entry); },
        [](const tabvox::Entry_parts&) {});
    return all;
  }
};

// A table of the given version holding only this record, with no code records and nothing after
// them.
std::string one_record(const Binary_record& record, std::uint32_t version = 9) {
  return binary_table_bytes({version, {record}, {}, ""});
}

// The texts expected in the single entry's Description, Address and VariableType, and its Offset
// texts in order.
struct Entry_case {
  const char* name;
  Binary_record record;
  const char* description;
  const char* address;
  const char* type;
  std::vector<std::string> offsets;
};

std::ostream& operator<<(std::ostream& out, const Entry_case& c) { return out << c.name; }

// Changes a copy, so every case starts from the same default record. The cases show that record
// read as "HP" at "ePSXe.exe+6B0790" with type "4 Bytes", and its numeric address as "00AB0790"
// once its text is empty.
Binary_record with(Binary_record record, void (*change)(Binary_record&)) {
  change(record);
  return record;
}

// Each named type code maps to the editor's name for it; 9 falls back to "4 Bytes" and 255 to a
// script. A numeric address is written as eight upper-case hexadecimal digits, so 0xAB0A gives
// "0000AB0A", while offsets get no padding, so 0x1C gives "1C". When the last pointer step has no
// text, the address is that step's address: 0x00A82020 gives "00A82020". The description and a
// step's text get U+FFFD for ill-formed bytes, but the record's own address text gets '?'.
const Entry_case entry_cases[] = {
    {"address_text_wins_over_the_address", {}, "HP", "ePSXe.exe+6B0790", "4 Bytes", {}},
    {"lower_case_text_is_kept", with({}, [](Binary_record& r) { r.address_text = "ePSXe.exe+6D430a"; }), "HP",
     "ePSXe.exe+6D430a", "4 Bytes", {}},
    {"no_text_gives_eight_hexadecimal_digits",
     with({}, [](Binary_record& r) { r.address_text.clear(); r.address = 0xAB0A; }), "HP", "0000AB0A", "4 Bytes", {}},
    {"strings_end_at_their_first_nul",
     with({},
          [](Binary_record& r) {
            // The length 14 keeps the bytes after the nul in the string, so the expected "Plain"
            // shows that the reader stops at the first nul.
            r.description = std::string("Plain\0cut here", 14);
            // Cut at its first nul, the address text is empty, so the address falls back to the
            // record's numeric address, 0x00AB0790, written as "00AB0790".
            r.address_text = std::string("\0x", 2);
          }),
     "Plain", "00AB0790", "4 Bytes", {}},
    {"pointer_base_is_the_last_steps_text",
     with({},
          [](Binary_record& r) {
            // Only the last step's text names the base, so "ignored+10" is dropped. Each step
            // still gives its offset, in step order: 1C, 10 and 8.
            r.steps = {{0x00A82020, 0x1C, ""}, {0x00A82020, 0x10, "ignored+10"}, {0, 8, "ePSXe.exe+682020"}};
          }),
     "HP", "ePSXe.exe+682020", "4 Bytes", {"1C", "10", "8"}},
    {"pointer_without_base_text_gives_its_address",
     with({}, [](Binary_record& r) { r.steps = {{0, 0xFFFFFFF0, ""}, {0x00A82020, 0, ""}}; }), "HP", "00A82020",
     "4 Bytes", {"FFFFFFF0", "0"}},
    {"ill_formed_bytes_become_replacement_or_question_mark",
     with({}, [](Binary_record& r) { r.description = "Caf\xE9 HP"; r.address_text = "sym\xE9"; }), "Caf\xEF\xBF\xBD HP",
     "sym?", "4 Bytes", {}},
    {"a_pointer_steps_text_gets_replacement_characters",
     with({}, [](Binary_record& r) { r.steps = {{0, 4, "sym\xE9"}}; }), "HP", "sym\xEF\xBF\xBD", "4 Bytes", {"4"}},
    {"byte", with({}, [](Binary_record& r) { r.type = 0; }), "HP", "ePSXe.exe+6B0790", "Byte", {}},
    {"two_bytes", with({}, [](Binary_record& r) { r.type = 1; }), "HP", "ePSXe.exe+6B0790", "2 Bytes", {}},
    {"float", with({}, [](Binary_record& r) { r.type = 3; }), "HP", "ePSXe.exe+6B0790", "Float", {}},
    {"double", with({}, [](Binary_record& r) { r.type = 4; }), "HP", "ePSXe.exe+6B0790", "Double", {}},
    {"binary", with({}, [](Binary_record& r) { r.type = 5; }), "HP", "ePSXe.exe+6B0790", "Binary", {}},
    {"eight_bytes", with({}, [](Binary_record& r) { r.type = 6; }), "HP", "ePSXe.exe+6B0790", "8 Bytes", {}},
    {"string", with({}, [](Binary_record& r) { r.type = 7; }), "HP", "ePSXe.exe+6B0790", "String", {}},
    {"array_of_byte", with({}, [](Binary_record& r) { r.type = 8; }), "HP", "ePSXe.exe+6B0790", "Array of byte", {}},
    {"unknown_type_reads_as_four_bytes", with({}, [](Binary_record& r) { r.type = 9; }), "HP", "ePSXe.exe+6B0790",
     "4 Bytes", {}},
    {"custom", with({}, [](Binary_record& r) { r.type = 10; }), "HP", "ePSXe.exe+6B0790", "Custom", {}},
    {"script", with({}, [](Binary_record& r) { r.type = 255; r.address_text.clear(); r.address = 0; }), "HP",
     "00000000", "Auto Assembler Script", {}},
};

class BinaryEntry : public testing::TestWithParam<Entry_case> {};

// Each case is read through parse_table, the route the front ends take, and must come out as
// exactly one entry.
TEST_P(BinaryEntry, IsWhatTheEditorMakesOfTheRecord) {
  Read_table table(one_record(GetParam().record));
  ASSERT_EQ(table.problem, "");
  const std::vector<XMLElement*> entries = table.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(text_of(entries[0], "Description"), GetParam().description);
  EXPECT_EQ(text_of(entries[0], "Address"), GetParam().address);
  EXPECT_EQ(text_of(entries[0], "VariableType"), GetParam().type);
  // An empty expected list matches an entry that has no Offsets element.
  EXPECT_EQ(offsets_of(*entries[0]), GetParam().offsets);
}

INSTANTIATE_TEST_SUITE_P(Records, BinaryEntry, testing::ValuesIn(entry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads through read_binary_table so that the exact XML text, including indentation and escaping,
// can be compared, not just what a parser makes of it.
TEST(BinaryTable, WritesEveryChildInTheEditorsOrderAndForm) {
  Binary_record record;
  record.type = 7;
  record.unicode = 1;
  // One field fills three elements: 236 appears as Length, ByteLength and BitStart.
  record.bit = 236;
  // Written as the unsigned 4294967295, not as -1.
  record.bit_length = 0xFFFFFFFF;
  // The value 2 comes out as ShowAsHexadecimal 1.
  record.hexadecimal = 2;
  // The Address comes from the last step's text, while the offsets of both steps, 1C and 0, are
  // listed in step order.
  record.steps = {{0, 0x1C, ""}, {0, 0, "ePSXe.exe+682020"}};
  // The carriage returns and the '<', '&' and '>' test escaping. The expected text writes each CR
  // as the reference &#xD; and the three characters as entities, while the line feeds stay
  // literal.
  record.script = "[ENABLE]\r\n// a < b & c > d\r\n";
  tabvox::Binary_table table;
  ASSERT_EQ(tabvox::read_binary_table(one_record(record), table), "");
  EXPECT_EQ(table.xml,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<CheatTable CheatEngineTableVersion=\"45\">\n"
            "  <CheatEntries>\n"
            "    <CheatEntry>\n"
            "      <Description>HP</Description>\n"
            "      <Address>ePSXe.exe+682020</Address>\n"
            "      <VariableType>String</VariableType>\n"
            "      <Unicode>1</Unicode>\n"
            "      <Length>236</Length>\n"
            "      <ByteLength>236</ByteLength>\n"
            "      <BitStart>236</BitStart>\n"
            "      <BitLength>4294967295</BitLength>\n"
            "      <ShowAsHexadecimal>1</ShowAsHexadecimal>\n"
            "      <Offsets>\n"
            "        <Offset>1C</Offset>\n"
            "        <Offset>0</Offset>\n"
            "      </Offsets>\n"
            "      <AssemblerScript>[ENABLE]&#xD;\n// a &lt; b &amp; c &gt; d&#xD;\n</AssemblerScript>\n"
            "    </CheatEntry>\n"
            "  </CheatEntries>\n"
            "</CheatTable>\n");
}

// Read back through parse_table, the escaping is undone and the script text equals the record's,
// carriage returns included. This depends on Read_table's document preserving whitespace.
TEST(BinaryTable, ScriptTextSurvivesWithItsCarriageReturns) {
  Binary_record record;
  record.script = "[ENABLE]\r\n// a < b & c > d\r\n";
  Read_table table(one_record(record));
  ASSERT_EQ(table.problem, "");
  EXPECT_EQ(text_of(table.entries().at(0), "AssemblerScript"), record.script);
}

TEST(BinaryTable, GroupsFollowTheTopLevelInGroupOrder) {
  Binary_layout layout;
  // Records 1 to 5 carry the group bytes 2, 0, 1, 7 and 2, in that order.
  for (const std::uint8_t group : {2, 0, 1, 7, 2}) {
    Binary_record record;
    record.description = "in " + std::to_string(group);
    record.group = group;
    layout.records.push_back(record);
  }
  tabvox::Binary_table binary;
  // entry_records holds the 1-based number of the record behind each entry, in entry order, and 0
  // for a group's header.
  ASSERT_EQ(tabvox::read_binary_table(binary_table_bytes(layout), binary), "");
  // Records 2 and 4 at the top (group byte 7 is no group), then group 1 with record 3, group 2
  // with records 1 and 5; a group's own entry has no record.
  EXPECT_EQ(binary.entry_records, (std::vector<std::uint32_t>{2, 4, 0, 3, 0, 1, 5}));

  // The same layout read through parse_table must put the entries in that same order.
  Read_table table(binary_table_bytes(layout));
  ASSERT_EQ(table.problem, "");
  std::vector<std::string> seen;
  for (const XMLElement* entry : table.entries()) {
    // A header entry is told apart by its GroupHeader child; its description is "Group" followed
    // by the group's number.
    seen.push_back(text_of(entry, "Description") + (entry->FirstChildElement("GroupHeader") ? " (header)" : ""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"in 0", "in 7", "Group 1 (header)", "in 1", "Group 2 (header)", "in 2",
                                            "in 2"}));
}

TEST(BinaryTable, CodeRecordsBecomeCodeEntries) {
  Binary_layout layout;
  // The expectations below bear out the field order: address, module name, module offset, the
  // bytes before, the actual bytes, the bytes after, and the description. The "before" string is
  // built with its length so that its leading nul is kept.
  layout.codes.push_back({0x006B94F8, "ePSXe.exe", 0x2B94F8, std::string("\0\x90", 2), "\xE7\x03", "", "out 03,[eax]"});
  Read_table table(binary_table_bytes(layout));
  ASSERT_EQ(table.problem, "");
  const XMLElement* root = table.document.RootElement();
  // With no records, the document has no CheatEntries element at all, not an empty one.
  EXPECT_EQ(root->FirstChildElement("CheatEntries"), nullptr);
  const XMLElement* code = root->FirstChildElement("CheatCodes")->FirstChildElement("CodeEntry");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(text_of(code, "Description"), "out 03,[eax]");
  // The address is padded to eight hexadecimal digits, while the module offset below is not.
  EXPECT_EQ(text_of(code, "Address"), "006B94F8");
  EXPECT_EQ(text_of(code, "ModuleName"), "ePSXe.exe");
  EXPECT_EQ(text_of(code, "ModuleNameOffset"), "2B94F8");
  const auto bytes_of = [code](const char* name) {
    std::vector<std::string> bytes;
    for (const XMLElement* byte = code->FirstChildElement(name)->FirstChildElement("Byte"); byte != nullptr;
         byte = byte->NextSiblingElement("Byte")) {
      bytes.emplace_back(byte->GetText());
    }
    return bytes;
  };
  // Byte strings are not cut at a nul: each byte, the nul included, becomes its own two-digit
  // upper-case Byte element.
  EXPECT_EQ(bytes_of("Before"), (std::vector<std::string>{"00", "90"}));
  EXPECT_EQ(bytes_of("Actual"), (std::vector<std::string>{"E7", "03"}));
  // An empty byte string leaves the After element with no Byte children.
  EXPECT_TRUE(bytes_of("After").empty());
}

// An empty layout has no records and no code records, and the root carries no child element at
// all.
TEST(BinaryTable, ATableWithNothingIsAnEmptyCheatTable) {
  Read_table table(binary_table_bytes({}));
  ASSERT_EQ(table.problem, "");
  EXPECT_STREQ(table.document.RootElement()->Name(), "CheatTable");
  EXPECT_EQ(table.document.RootElement()->FirstChildElement(), nullptr);
}

// Symbols, structures and comments after the code records never reach the document, whatever
// they hold, as in the editor.
TEST(BinaryTable, WhatFollowsTheCodeRecordsIsLeftOut) {
  // One record and one code record with nothing after them; its XML is the baseline each tail is
  // compared with.
  Binary_layout layout{9, {Binary_record{}}, {Binary_code{}}, ""};
  tabvox::Binary_table without_tail;
  ASSERT_EQ(tabvox::read_binary_table(binary_table_bytes(layout), without_tail), "");
  // The first tail begins with eight zero bytes and carries comment text; the second begins with
  // four 0xFF bytes and holds '<', '&' and a nul. Both must be read without complaint and leave
  // the XML as it was.
  for (const std::string& tail : {std::string("\0\0\0\0\0\0\0\0Info about this table:\r\n", 32),
                                 std::string("\xFF\xFF\xFF\xFF<&\0\x01", 8)}) {
    layout.tail = tail;
    tabvox::Binary_table with_tail;
    EXPECT_EQ(tabvox::read_binary_table(binary_table_bytes(layout), with_tail), "");
    EXPECT_EQ(with_tail.xml, without_tail.xml);
  }
}

// Version 9 is the reference. Each of 6, 7 and 8 must read, report its own version and give the
// same XML, so the version never shows in the written XML.
TEST(BinaryTable, VersionsSixToNineShareTheLayout) {
  tabvox::Binary_table nine;
  ASSERT_EQ(tabvox::read_binary_table(one_record({}, 9), nine), "");
  for (const std::uint32_t version : {6u, 7u, 8u}) {
    tabvox::Binary_table table;
    EXPECT_EQ(tabvox::read_binary_table(one_record({}, version), table), "");
    EXPECT_EQ(table.version, version);
    EXPECT_EQ(table.xml, nine.xml);
  }
}

TEST(BinaryDocument, KnowsItsVersionAndEachEntrysRecord) {
  // The second record's group byte 3 puts it under a group, so the walk sees record 1, then the
  // group's header, which has no record, then record 2.
  Binary_layout layout{7, {Binary_record{}, with({}, [](Binary_record& r) { r.group = 3; })}, {}, ""};
  Read_table table(binary_table_bytes(layout));
  ASSERT_EQ(table.problem, "");
  EXPECT_EQ(tabvox::binary_version(table.document), 7u);
  std::vector<std::optional<std::uint32_t>> records;
  for (const XMLElement* entry : table.entries()) {
    const tabvox::Entry_place place = tabvox::place_of(*entry);
    // Entries read from a binary table have no source line.
    EXPECT_FALSE(place.line);
    records.push_back(place.record);
  }
  EXPECT_EQ(records, (std::vector<std::optional<std::uint32_t>>{1u, std::nullopt, 2u}));

  // Read again from XML, the same document forgets it.
  ASSERT_EQ(tabvox::parse_table(table.document, "<CheatTable>\n<CheatEntries>\n<CheatEntry/></CheatEntries></CheatTable>"), "");
  EXPECT_FALSE(tabvox::binary_version(table.document));
  const tabvox::Entry_place place = tabvox::place_of(*table.entries().at(0));
  EXPECT_EQ(place.line, 3);
  EXPECT_FALSE(place.record);
}

TEST(BinaryDocument, TheLoadedTableSaysItWasBinary) {
  // Both names end in .ct, so whether the table is binary is decided by its bytes, not by its
  // name.
  const tabvox::Loaded_table binary = tabvox::Loaded_table::from_bytes(one_record({}, 8), "old.ct");
  ASSERT_TRUE(binary.loaded()) << binary.problem();
  EXPECT_EQ(binary.binary_version(), 8u);
  const tabvox::Loaded_table xml = tabvox::Loaded_table::from_bytes("<CheatTable/>", "new.ct");
  ASSERT_TRUE(xml.loaded());
  EXPECT_FALSE(xml.binary_version());
}

// Only the exact 11 upper-case bytes count; one byte short, or lower case, is not a binary table.
// The check looks only at the magic, so the bare 11 bytes pass here even though the reader refuses
// them for lack of a version.
TEST(BinaryDocument, OnlyTheExactMagicIsABinaryTable) {
  EXPECT_TRUE(tabvox::is_binary_table("CHEATENGINE"));
  EXPECT_FALSE(tabvox::is_binary_table("CHEATENGIN"));
  EXPECT_FALSE(tabvox::is_binary_table("cheatengine\x09"));
  EXPECT_FALSE(tabvox::is_binary_table("<?xml version=\"1.0\"?>"));
}

}  // namespace
