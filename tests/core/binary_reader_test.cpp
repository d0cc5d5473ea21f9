// The fields of an old binary table are read with every length and count checked: a table cut
// short or with a hostile length or count is refused, saying what and at which byte.
#include "table/binary_reader.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

#include "binary_table_bytes.h"
#include "table/binary_table.h"
#include "table/table_bytes.h"

namespace {

using tabvox::testing::Binary_code;
using tabvox::testing::Binary_field;
using tabvox::testing::Binary_record;
using tabvox::testing::binary_table_bytes;

Binary_record with(Binary_record record, void (*change)(Binary_record&)) {
  change(record);
  return record;
}

struct Refusal_case {
  const char* name;
  std::string bytes;
  std::string problem;
};

std::ostream& operator<<(std::ostream& out, const Refusal_case& c) { return out << c.name; }

std::string header(std::uint32_t version) { return binary_table_bytes({version, {}, {}, ""}).substr(0, 15); }

std::string patched(std::string bytes, std::size_t at, std::uint32_t value) {
  tabvox::testing::put_u32(bytes, at, value);
  return bytes;
}

// A record with a pointer step and a script, then a code record, 130 bytes: the record's
// description's length at byte 19, its pointer step count at 59, the step's text's length at 71
// and its text at 75, the script's length at 86 and its text at 90; the code record count at 98,
// the code record at 102, its module offset at 116.
const std::string full_table = binary_table_bytes(
    {9, {with({}, [](Binary_record& r) { r.steps = {{0, 4, "ePSXe.exe+1"}}; r.script = "[ENABLE]"; })}, {Binary_code{}}, ""});

const std::string damaged = "an old binary table (version 9), cut short or damaged: ";

const Refusal_case refusal_cases[] = {
    {"version_5", header(5) + std::string(8, '\0'),
     "an old binary table (version 5) that the memory editor cannot open either"},
    {"version_0", header(0), "an old binary table (version 0) that the memory editor cannot open either"},
    {"version_10", header(10) + std::string(8, '\0'),
     "a binary table of an unknown version (10): only versions 6 to 9 can be read"},
    {"only_the_header", "CHEATENGINE",
     "an old binary table, cut short or damaged: the version (4 bytes at byte 11) runs past the end of the file "
     "(11 bytes)"},
    {"no_record_count", header(9),
     damaged + "the number of records (4 bytes at byte 15) runs past the end of the file (15 bytes)"},
    {"no_code_record_count", header(9) + std::string(4, '\0'),
     damaged + "the number of code records (4 bytes at byte 19) runs past the end of the file (19 bytes)"},
    {"cut_in_the_first_record", full_table.substr(0, 24),
     damaged + "the table counts 1 record at byte 15, more than the 5 bytes after the count can hold"},
    {"cut_in_a_pointer_steps_text", full_table.substr(0, 80),
     damaged + "the address text of pointer step 1 of record 1 (11 bytes at byte 75) runs past the end of the file (80 bytes)"},
    {"cut_in_the_script", full_table.substr(0, 95),
     damaged + "the script of record 1 (8 bytes at byte 90) runs past the end of the file (95 bytes)"},
    {"cut_in_a_code_records_module_offset", full_table.substr(0, 117),
     damaged + "the module offset of code record 1 (4 bytes at byte 116) runs past the end of the file (117 bytes)"},
    {"records_that_cannot_fit", patched(full_table, 15, 0xFFFFFFFF),
     damaged + "the table counts 4294967295 records at byte 15, more than the 111 bytes after the count can hold"},
    {"pointer_steps_that_cannot_fit", patched(full_table, 59, 0x40000000),
     damaged + "record 1 counts 1073741824 pointer steps at byte 59, more than the 67 bytes after the count can hold"},
    {"code_records_that_cannot_fit", patched(full_table, 98, 1000),
     damaged + "the table counts 1000 code records at byte 98, more than the 28 bytes after the count can hold"},
    {"negative_description_length", patched(full_table, 19, 0xFFFFFFFF),
     damaged + "the description of record 1 at byte 19 has a negative length (-1)"},
    {"negative_script_length", patched(full_table, 86, 0xFFFFFFFB),
     damaged + "the script of record 1 at byte 86 has a negative length (-5)"},
    {"huge_pointer_step_text_length", patched(full_table, 71, 0xFFFFFFF0),
     damaged + "the address text of pointer step 1 of record 1 (4294967280 bytes at byte 75) runs past the end of the "
               "file (130 bytes)"},
};

class BinaryRefusal : public testing::TestWithParam<Refusal_case> {};

TEST_P(BinaryRefusal, SaysWhatAndWhere) {
  tinyxml2::XMLDocument document;
  EXPECT_EQ(tabvox::parse_table(document, GetParam().bytes), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Tables, BinaryRefusal, testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cut after any of its bytes, a table is refused, naming the field the cut falls in or a count
// the bytes left cannot hold.
TEST(BinaryRefusal, EveryCutIsRefusedNamingItsField) {
  std::vector<Binary_field> fields;
  const std::string bytes = binary_table_bytes(
      {8, {with({}, [](Binary_record& r) { r.steps = {{0, 4, "a"}, {0, 8, "ePSXe.exe+1"}}; r.script = "x"; }), Binary_record{}},
       {Binary_code{}, Binary_code{}}, ""},
      &fields);
  for (std::size_t cut = 11; cut < bytes.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    std::size_t field = 0;
    while (field + 1 < fields.size() && fields[field + 1].at <= cut) ++field;
    tabvox::Binary_table table;
    const std::string problem = tabvox::read_binary_table(bytes.substr(0, cut), table);
    const std::string ends = "runs past the end of the file (" + std::to_string(cut) + " bytes)";
    const bool names_field = problem.find(fields[field].name + " (" + std::to_string(fields[field].size) + " byte") !=
                                 std::string::npos &&
                             problem.ends_with(ends);
    const bool names_count = problem.find(" counts ") != std::string::npos;
    EXPECT_TRUE(names_field || names_count) << problem << "\nexpected " << fields[field].name;
  }
}

}  // namespace
