// What the job does with inputs at the edges of what a cheat table can be: refused ones get a
// message naming the file and the fault and write nothing; accepted ones convert with
// everything but the addresses kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "convert/base_manager.h"
#include "robustness_support.h"
#include "table/table_bytes.h"
#include "table/table_check.h"
#include "table/table_file.h"
#include "tabvox/path_text.h"
#include "tabvox/report_text.h"
#include "tree_compare.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using tabvox::testing::Temp_folder;
using tabvox::testing::table_with;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::string plain_entry(const std::string& address) {
  return "    <CheatEntry>\n      <Description>\"Max HP\"</Description>\n      <Address>" + address +
         "</Address>\n    </CheatEntry>";
}

// Entries nested `levels` deep, the deepest one plain. Its Address is the deepest element, at
// depth 2 * levels + 2 counting CheatTable as 1.
std::string nested_table(int levels) {
  std::string open, close;
  for (int level = 1; level < levels; ++level) {
    open += "<CheatEntry><Description>\"Group\"</Description><CheatEntries>";
    close = "</CheatEntries></CheatEntry>" + close;
  }
  return table_with(open + plain_entry(tabvox::testing::epsxe_205_address) + close);
}

// The reader refuses a document whose elements, with the document itself as one more level,
// reach its depth limit: the deepest element may sit at depth TINYXML2_MAX_ELEMENT_DEPTH - 2.
constexpr int deepest_loadable_element = TINYXML2_MAX_ELEMENT_DEPTH - 2;
constexpr int levels_at_limit = (deepest_loadable_element - 2) / 2;

std::string utf16(const std::string& ascii, bool little_endian, bool with_bom) {
  std::string bytes = with_bom ? (little_endian ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (char c : ascii) {
    bytes += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

std::string random_bytes(std::size_t count) {
  std::mt19937 generator(20261216);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(generator() & 0xFF));
  return bytes;
}

struct Refused_input {
  std::string name;
  std::string bytes;
  std::string problem;  // part of the message after "<path>: "
};

void PrintTo(const Refused_input& input, std::ostream* out) { *out << input.name; }

const std::string utf16_problem = "the file is UTF-16 text; save it as UTF-8 and convert it again";
const std::string utf32_problem = "the file is UTF-32 text; save it as UTF-8 and convert it again";
const std::string not_utf8 = "not UTF-8 text (byte ";
const std::string nul_byte = "a NUL byte, which no text holds (the file may be damaged)";

// A table whose one entry's Description (line 5, from column 21 on) is `description`.
std::string described(const std::string& description) {
  return table_with("    <CheatEntry>\n      <Description>\"" + description + "\"</Description>\n      <Address>00D12120"
                    "</Address>\n    </CheatEntry>");
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

const Refused_input refused_inputs[] = {
    {"empty", "", "the file is empty or holds no XML element"},
    {"only_blanks", " \r\n\t\r\n", "the file is empty or holds no XML element"},
    {"random_bytes", random_bytes(512), not_utf8},
    {"unclosed_root", "<CheatTable>\n<CheatEntries>\n", "line 2: not well-formed XML: an element is never closed"},
    {"mismatched_end_tag", "<CheatTable>\n<CheatEntries>\n</CheatEntry>\n</CheatTable>",
     "line 2: not well-formed XML: an end tag does not match the element it closes"},
    {"a_bare_less_than_sign", "<CheatTable>\n<CheatEntries>a < b</CheatEntries>\n</CheatTable>",
     "line 2: not well-formed XML: a tag is broken (a '<' in text must be written &lt;)"},
    {"utf16_little_endian", utf16(table_with(plain_entry("00D12120")), true, true), utf16_problem},
    {"utf16_big_endian", utf16(table_with(plain_entry("00D12120")), false, true), utf16_problem},
    {"utf16_without_byte_order_mark", utf16("<CheatTable/>", true, false), utf16_problem},
    {"utf16_big_endian_without_byte_order_mark", utf16("<CheatTable/>", false, false), utf16_problem},
    {"utf32_little_endian", std::string("\xFF\xFE\0\0<\0\0\0", 8), utf32_problem},
    {"utf32_big_endian", std::string("\0\0\xFE\xFF\0\0\0<", 8), utf32_problem},
    {"a_leading_nul_byte", std::string(1, '\0') + described("Max HP"), "line 1, column 1: " + nul_byte},
    {"a_nul_byte_in_a_description", described(std::string("Max\0HP", 6)), "line 5, column 24: " + nul_byte},
    {"latin1_in_a_description", described("Caf\xE9"), "line 5, column 24: " + not_utf8 + "E9)"},
    {"latin1_in_an_attribute_name", declaration + "<CheatTable Versi\xF3n=\"45\">\n</CheatTable>\n",
     "line 2, column 18: " + not_utf8 + "F3)"},
    {"latin1_without_a_declaration", "<CheatTable>\n\t<CheatEntries/>\xA0\n</CheatTable>\n",
     "line 2, column 17: " + not_utf8 + "A0)"},
    {"an_overlong_form", described("\xC0\xAF"), "line 5, column 21: " + not_utf8 + "C0)"},
    {"a_surrogate", described("\xED\xA0\x80"), "line 5, column 21: " + not_utf8 + "ED)"},
    {"above_the_last_letter", described("\xF4\x90\x80\x80"), "line 5, column 21: " + not_utf8 + "F4)"},
    {"a_letter_cut_at_the_end", described("") + "\xE2\x82", "line 10, column 1: " + not_utf8 + "E2)"},
    {"a_declaration_alone", declaration, "not a cheat table: it holds no element"},
    {"a_comment_alone", declaration + "<!-- no table -->\n", "not a cheat table: it holds no element"},
    {"another_root_element", declaration + "<html><body/></html>\n", "not a cheat table: its root element is <html>"},
    {"two_root_elements", described("Max HP") + "<CheatTable/>\n",
     "line 10: a second root element <CheatTable>; a cheat table has only <CheatTable>"},
    {"a_doctype_with_an_internal_subset",
     declaration + "<!DOCTYPE CheatTable [\n  <!ENTITY hp \"Max HP\">\n]>\n<CheatTable>&hp;</CheatTable>\n",
     "line 2: a DOCTYPE with an internal subset ([...]), which cannot be written back as it was; remove it and "
     "convert again"},
    {"an_xml_declaration_inside_the_root", table_with("    <?xml version=\"1.0\"?>"),
     "line 4: not well-formed XML: an XML declaration (<?xml ...?>) is broken or not at the start"},
    {"a_processing_instruction_holding_a_greater_than_sign", table_with("    <?editor a > b?>\n" + plain_entry("00D12120")),
     "line 4: a processing instruction holds a '>' before its end '?>', which cannot be written back as it was"},
    {"nested_beyond_the_limit", nested_table(levels_at_limit + 1),
     "elements are nested more than " + std::to_string(deepest_loadable_element) + " levels deep"},
};

// Writes the case's bytes as table.ct and converts them to out.ct beside it.
template <typename Case>
class Conversion_of : public ::testing::TestWithParam<Case> {
 protected:
  tabvox::Outcome convert() { return tabvox::testing::convert_to_epsxe_170(input, output); }

  const Temp_folder folder;
  const fs::path input = folder.write("table.ct", this->GetParam().bytes);
  const fs::path output = folder.path() / "out.ct";
};

class Refused_input_test : public Conversion_of<Refused_input> {};

TEST_P(Refused_input_test, names_the_file_and_the_fault_and_writes_nothing) {
  const tabvox::Outcome result = convert();

  EXPECT_FALSE(result.saved);
  EXPECT_THAT(tabvox::testing::problem_of(result), StartsWith(input.string() + ": "));
  EXPECT_THAT(tabvox::testing::problem_of(result), HasSubstr(GetParam().problem));
  EXPECT_THAT(tabvox::testing::problem_of(result), Not(HasSubstr("XML_"))) << "a library code instead of words";
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
}

// The browser page reads the bytes themselves; it must refuse them in the very words.
TEST_P(Refused_input_test, from_memory_with_the_same_words_as_from_the_file) {
  const tabvox::Outcome result = convert();
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);

  ASSERT_TRUE(result.problem);
  EXPECT_EQ(tabvox::parse_table(document, GetParam().bytes), result.problem->what);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Refused_input_test, ::testing::ValuesIn(refused_inputs),
                         [](const auto& info) { return info.param.name; });

// `lines` lines of growing length, the first with `lead` bytes more, then `rest`: their line feeds
// fall at every place within a word and within the check's longer steps.
std::string after_growing_lines(std::size_t lead, std::size_t lines, const std::string& rest) {
  std::string bytes(lead, 'y');
  for (std::size_t line = 0; line < lines; ++line) bytes += std::string(line, 'x') + '\n';
  return bytes + rest;
}

std::vector<Refused_input> bad_bytes_after_long_runs() {
  const std::string nul(1, '\0');
  std::vector<Refused_input> cases;
  for (std::size_t lead = 0; lead < 8; ++lead) {
    cases.push_back({"a_nul_byte_after_line_feeds_shifted_by_" + std::to_string(lead), after_growing_lines(lead, 300, nul),
                     "line 301, column 1: " + nul_byte});
  }
  // The file is read 64 KiB at a time: 195 bytes more make the 361st line feed the last byte of
  // the first piece, 196 the first of the second.
  cases.push_back({"latin1_after_the_line_feed_that_ends_a_piece", after_growing_lines(195, 361, "\xE9"),
                   "line 362, column 1: " + not_utf8 + "E9)"});
  cases.push_back({"latin1_after_the_line_feed_that_starts_a_piece", after_growing_lines(196, 361, "\xE9"),
                   "line 362, column 1: " + not_utf8 + "E9)"});
  cases.push_back({"a_nul_byte_far_into_a_line_across_a_piece", after_growing_lines(0, 361, std::string(1000, 'z') + nul),
                   "line 362, column 1001: " + nul_byte});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Long_runs, Refused_input_test, ::testing::ValuesIn(bad_bytes_after_long_runs()),
                         [](const auto& info) { return info.param.name; });

struct Accepted_input {
  std::string name;
  std::string bytes;
  std::vector<std::string> output_holds;  // byte sequences the saved file must contain
};

void PrintTo(const Accepted_input& input, std::ostream* out) { *out << input.name; }

std::string with_crlf(const std::string& text) {
  std::string converted;
  for (char c : text) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}

const std::string converted_address = std::string("<Address>") + tabvox::testing::epsxe_170_address + "</Address>";
const std::string cdata_script = "<![CDATA[[ENABLE]\nmov eax,[esi+10] // a < b && c > d ]] still inside\n]]>";

const Accepted_input accepted_inputs[] = {
    {"utf8_byte_order_mark", "\xEF\xBB\xBF" + table_with(plain_entry("00D12120")),
     {"\xEF\xBB\xBF<?xml", converted_address}},
    {"entity_references",
     table_with("    <CheatEntry>\n      <Description>\"Tom &amp; Jerry &#x41;&#66; &lt;3\"</Description>\n"
                "      <Address>0&#x30;D12120</Address>\n    </CheatEntry>"),
     {"\"Tom &amp; Jerry AB &lt;3\"", converted_address}},
    {"cdata_script",
     table_with("    <CheatEntry>\n      <Description>\"Script\"</Description>\n      <AssemblerScript>" +
                cdata_script + "</AssemblerScript>\n    </CheatEntry>\n" + plain_entry("00D12120")),
     {cdata_script, converted_address}},
    {"windows_line_endings",
     with_crlf(table_with("    <CheatEntry>\n      <Description>\"Lua\"</Description>\n      <LuaScript>a = 1\n"
                          "b = 2</LuaScript>\n    </CheatEntry>\n" +
                          plain_entry("\n        00D12120\n      "))),
     // The reader turns each line ending inside a text into a line feed, as XML readers must.
     {"<LuaScript>a = 1\nb = 2</LuaScript>", "<Address>94C120</Address>"}},
    {"nested_at_the_limit", nested_table(levels_at_limit), {converted_address}},
    {"utf8_letters_of_every_length", described("\xC3\xBC \xE6\xB5\x8B \xF0\x9F\x98\x80 \xEF\xBF\xBD"),
     {"\"\xC3\xBC \xE6\xB5\x8B \xF0\x9F\x98\x80 \xEF\xBF\xBD\"", converted_address}},
    // The bytes pass through as they are, in the encoding the declaration names.
    {"latin1_declared", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + described("Caf\xE9").substr(declaration.size() - 1),
     {"encoding=\"windows-1252\"", "\"Caf\xE9\"", converted_address}},
    {"a_doctype_without_an_internal_subset", declaration + "<!DOCTYPE CheatTable>" + described("HP").substr(declaration.size() - 1),
     {"<!DOCTYPE CheatTable>\n<CheatTable", converted_address}},
    // A letter split between two pieces of the byte check, which reads 64 KiB at a time: its
    // first byte is the first piece's last.
    {"a_letter_across_a_piece_boundary", described(std::string(65535 - 135, 'a') + "\xE2\x82\xAC"),
     {"a\xE2\x82\xAC\"", converted_address}},
};

class Accepted_conversion : public Conversion_of<Accepted_input> {
 protected:
  // Converts the case's table and checks that the output holds every part; returns the output,
  // or "" when nothing was saved.
  std::string saved_with_every_part() {
    const tabvox::Outcome result = convert();
    EXPECT_TRUE(result.saved) << tabvox::testing::problem_of(result);
    if (!result.saved) return {};
    const std::string saved = tabvox::testing::read_file(output);
    for (const std::string& part : GetParam().output_holds) EXPECT_THAT(saved, HasSubstr(part));
    return saved;
  }
};

class Accepted_input_test : public Accepted_conversion {};

TEST_P(Accepted_input_test, converts_the_address_and_keeps_the_rest) {
  const tabvox::Outcome result = convert();

  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  const std::string saved = tabvox::testing::read_file(output);
  for (const std::string& part : GetParam().output_holds) EXPECT_THAT(saved, HasSubstr(part));

  tinyxml2::XMLDocument before(true, tinyxml2::PRESERVE_WHITESPACE);
  tinyxml2::XMLDocument after(true, tinyxml2::PRESERVE_WHITESPACE);
  ASSERT_EQ(before.Parse(GetParam().bytes.data(), GetParam().bytes.size()), tinyxml2::XML_SUCCESS);
  ASSERT_EQ(after.Parse(saved.data(), saved.size()), tinyxml2::XML_SUCCESS) << after.ErrorStr();
  EXPECT_EQ(tabvox::testing::difference_outside_addresses(before, after), "");
}

TEST_P(Accepted_input_test, from_memory_prints_the_bytes_the_file_save_writes) {
  ASSERT_TRUE(convert().saved);
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  ASSERT_EQ(tabvox::parse_table(document, GetParam().bytes), "");
  Base_manager(EPSXE_205, EPSXE_170, STATIC).convert(&document);

  EXPECT_EQ(tabvox::print_table(document), tabvox::testing::read_file(output));
}

INSTANTIATE_TEST_SUITE_P(Inputs, Accepted_input_test, ::testing::ValuesIn(accepted_inputs),
                         [](const auto& info) { return info.param.name; });

// Processing instructions after the start are well-formed XML the memory editor reads; the XML
// library alone would refuse them as misplaced declarations. They come back as they were, and
// their look-alikes inside comments, CDATA sections and quoted values are left alone.
const Accepted_input kept_instructions[] = {
    {"inside_the_root", table_with("    <?editor keep=\"this\"?>\n" + plain_entry("00D12120")),
     {"<?editor keep=\"this\"?>", converted_address}},
    {"inside_an_entry", table_with("    <CheatEntry>\n      <?editor note?>\n      <Description>\"HP\"</Description>\n"
                                   "      <Address>00D12120</Address>\n    </CheatEntry>"),
     {"<?editor note?>", converted_address}},
    {"after_a_comment_before_the_root",
     declaration + "<!-- made by hand -->\n<?xml-stylesheet href=\"table.css\"?>" + described("HP").substr(declaration.size() - 1),
     {"<!-- made by hand -->\n<?xml-stylesheet href=\"table.css\"?>\n<CheatTable", converted_address}},
    {"after_the_root", described("HP") + "<?trailer x?>\n", {"</CheatTable>\n", "<?trailer x?>", converted_address}},
    {"beside_look_alikes",
     table_with("    <!-- <?not one?> -->\n    <CheatEntry>\n      <Description note=\"a > b\">\"HP\"</Description>"
                "<?after-a-value ok?>\n      <AssemblerScript><![CDATA[ <?not one?> ]]></AssemblerScript>\n"
                "      <Address>00D12120</Address>\n    </CheatEntry>"),
     {"<!-- <?not one?> -->", "<?after-a-value ok?>", "<![CDATA[ <?not one?> ]]>", converted_address}},
};

class Kept_instructions_test : public Accepted_conversion {};

TEST_P(Kept_instructions_test, come_back_as_they_were_from_the_file_and_from_memory) {
  const std::string saved = saved_with_every_part();
  ASSERT_FALSE(saved.empty());
  EXPECT_THAT(saved, Not(HasSubstr("<!editor"))) << "a mark was written";
  tinyxml2::XMLDocument again(true, tinyxml2::PRESERVE_WHITESPACE);
  EXPECT_EQ(tabvox::load_table(again, output), "") << "the output is read back";

  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  ASSERT_EQ(tabvox::parse_table(document, GetParam().bytes), "");
  Base_manager(EPSXE_205, EPSXE_170, STATIC).convert(&document);
  EXPECT_EQ(tabvox::print_table(document), saved);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Kept_instructions_test, ::testing::ValuesIn(kept_instructions),
                         [](const auto& info) { return info.param.name; });

// Each byte of a table is read from the disk once and checked on its way to the XML library, so
// a program that rewrites the file while it is read can neither slip a byte past the checks nor
// have half of each version converted. The rewrite comes after the first piece was read, as a
// pause in the reading lets it. On Windows no other program may write the file meanwhile.
struct Rewrite {
  const char* name;
  std::string last_description;  // of the rewritten table; the original's is "Max HP"
  std::string problem;           // part of the refusal
};

void PrintTo(const Rewrite& rewrite, std::ostream* out) { *out << rewrite.name; }

const Rewrite rewrites[] = {
    {"with_a_byte_the_checks_refuse", "Caf\xE9 X", not_utf8 + "E9)"},
    {"to_another_length", "Max HP and MP", "the file changed while it was read; convert it again"},
};

class Rewritten_while_read : public ::testing::TestWithParam<Rewrite> {
 protected:
  void TearDown() override { tabvox::inject_read_pause({}); }

  // Far longer than the first piece; what differs between the versions is in the last entry.
  static std::string long_table(const std::string& last_description) {
    std::string entries;
    for (int i = 0; i < 300; ++i) entries += plain_entry("00D12120") + "\n";
    return table_with(entries + "    <CheatEntry>\n      <Description>\"" + last_description +
                      "\"</Description>\n      <Address>00D12120</Address>\n    </CheatEntry>");
  }

  const Temp_folder folder;
  const fs::path input = folder.write("table.ct", long_table("Max HP"));
  const fs::path output = folder.path() / "out.ct";
};

TEST_P(Rewritten_while_read, cannot_get_past_the_checks_or_into_the_output) {
  bool rewritten = false;
  tabvox::inject_read_pause([&] {
    std::ofstream file(input, std::ios::binary | std::ios::trunc);
    rewritten = static_cast<bool>(file << long_table(GetParam().last_description) << std::flush);
  });

  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, output);

#ifdef _WIN32
  EXPECT_FALSE(rewritten) << "no other program may write a table while it is read";
  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  EXPECT_THAT(tabvox::testing::read_file(output), Not(HasSubstr(GetParam().last_description)));
#else
  ASSERT_TRUE(rewritten);
  EXPECT_FALSE(result.saved);
  EXPECT_THAT(tabvox::testing::problem_of(result), StartsWith(input.string() + ": "));
  EXPECT_THAT(tabvox::testing::problem_of(result), HasSubstr(GetParam().problem));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
#endif
}

INSTANTIATE_TEST_SUITE_P(Rewrites, Rewritten_while_read, ::testing::ValuesIn(rewrites),
                         [](const auto& info) { return std::string(info.param.name); });

// A Relative rewrite adds Offsets/Offset below the deepest Address, so a table at the reader's
// limit comes out one level deeper than the reader takes back. Pinned so that a change is a
// choice, not an accident.
TEST(Nesting, relative_rewrite_at_the_limit_writes_a_table_one_level_deeper) {
  const Temp_folder folder;
  const fs::path input = folder.write("table.ct", nested_table(levels_at_limit));
  const fs::path output = folder.path() / "out.ct";
  const std::unique_ptr<Emulator> source(Emulator::get_instance(EPSXE_205));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(DUCKSTATION));

  ASSERT_TRUE(tabvox::testing::convert_path({source.get(), target.get(), RELATIVE}, input, output).saved);

  tinyxml2::XMLDocument reread;
  EXPECT_EQ(reread.Parse(tabvox::testing::read_file(output).c_str()), tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED);
}

// A location below the target's console memory wraps to a sixteen-digit address that the
// reader, which takes signed 64-bit numbers, refuses on the way back. The refusal must name the
// entry and say why, never write a file.
TEST(Wrapped_addresses, are_refused_on_the_way_back_with_the_entry_named) {
  const Temp_folder folder;
  const fs::path input = folder.write("table.ct", table_with(plain_entry("100")));
  const fs::path there = folder.path() / "there.ct";
  // Below console memory on the way there too: only a forced conversion writes it.
  ASSERT_TRUE(tabvox::testing::convert_to_epsxe_170(input, there, true).saved);
  ASSERT_THAT(tabvox::testing::read_file(there), HasSubstr("<Address>FFFFFFFFFFC3A100</Address>"));

  const std::unique_ptr<Emulator> source(Emulator::get_instance(EPSXE_170));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(EPSXE_205));
  const fs::path save_file = (folder.path() / "back.ct");
  const tabvox::Outcome result = tabvox::testing::convert_path({source.get(), target.get(), STATIC}, there, save_file);
  ASSERT_EQ(result.report.count(tabvox::Entry_status::failed), 1u) << "the wrapped address was read";
  EXPECT_THAT(tabvox::failed_entries_text(result.report, 1),
              HasSubstr("entry \"Max HP\": Address \"FFFFFFFFFFC3A100\": number out of the signed"));
  EXPECT_FALSE(fs::exists(save_file));
}

// Messages shorten long texts; a cut inside a letter would leave invalid UTF-8 on screen.
TEST(Entry_messages, shorten_long_descriptions_between_letters) {
  std::string letters;
  for (int i = 0; i < 60; ++i) letters += "\u00fc";
  const Temp_folder folder;
  const fs::path input = folder.write(
      "table.ct", table_with("<CheatEntry><Description>\"a" + letters + "\"</Description><Address>?zz</Address></CheatEntry>"));
  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, folder.path() / "out.ct");
  ASSERT_EQ(result.report.count(tabvox::Entry_status::failed), 1u) << "the entry converted";
  EXPECT_THAT(tabvox::failed_entries_text(result.report, 1),
              HasSubstr("entry \"a" + letters.substr(0, 39 * 2) + "...\": Address"));
}

// Opening a pipe waits for a writer; the job must refuse it at once instead of hanging.
TEST(Special_inputs, a_pipe_is_refused_without_waiting_for_a_writer) {
#ifdef _WIN32
  GTEST_SKIP() << "named pipes in folders are POSIX";
#else
  const Temp_folder folder;
  const fs::path pipe = folder.path() / "table.ct";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int status = tabvox::testing::exit_status_in_child([&] {
    ::alarm(10);  // a hang ends the child, and the test fails instead of stalling
    const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(pipe, folder.path() / "out.ct");
    return tabvox::testing::problem_of(result) == pipe.string() + ": it is not a regular file" ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
#endif
}

// A table above the size limit is refused from its size before a byte is read: a sparse file
// of 100 GB takes no room on the disk and would take that much memory.
TEST(Sizes, a_table_above_the_limit_is_refused_from_its_size) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows reserves the disk space of a file made that large";
#else
  const Temp_folder folder;
  const fs::path input = folder.write("table.ct", table_with(plain_entry("00D12120")));
  fs::resize_file(input, std::uintmax_t{100} << 30);

  const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, folder.path() / "out.ct");

  EXPECT_EQ(tabvox::testing::problem_of(result), input.string() + ": too large to load: 100 GiB, over the 1 GiB limit");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.ct"});
#endif
}

// Sizes are said in the units of 1024 they are checked in, so that a file just over the limit is
// not shown as being at it.
TEST(Sizes, are_said_in_the_unit_of_the_limit) {
  constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;
  EXPECT_EQ(tabvox::size_refusal(gibibyte), "");
  EXPECT_EQ(tabvox::size_refusal(gibibyte + 1), "too large to load: 1.0 GiB, over the 1 GiB limit");
  EXPECT_EQ(tabvox::size_text(1023), "1023 bytes");
  EXPECT_EQ(tabvox::size_text(3670016), "3.5 MiB");
}

#if defined(__SANITIZE_ADDRESS__)
#define TABVOX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TABVOX_ADDRESS_SANITIZER 1
#endif
#endif

// A table below the limit may still not fit in the memory a process has (a smaller machine, a
// limit set by the user): that input is refused in words and the process goes on with the next.
TEST(Sizes, a_table_that_does_not_fit_in_memory_is_refused_and_the_next_one_converts) {
#if defined(_WIN32) || defined(TABVOX_ADDRESS_SANITIZER)
  GTEST_SKIP() << "needs an address-space limit, which Windows lacks and the address sanitizer cannot run under";
#else
  const Temp_folder folder;
  const fs::path large = folder.write("large.ct", "<CheatTable>\n<!--" + std::string(std::size_t{96} << 20, 'a') +
                                                      "-->\n</CheatTable>\n");
  const fs::path small = folder.write("small.ct", table_with(plain_entry("00D12120")));
  const int status = tabvox::testing::exit_status_in_child([&] {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t in_use = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit limit{in_use + (rlim_t{48} << 20), in_use + (rlim_t{48} << 20)};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) return 2;
    const tabvox::Outcome refused = tabvox::testing::convert_to_epsxe_170(large, folder.path() / "large_out.ct");
    if (tabvox::testing::problem_of(refused) != large.string() + ": too large to load: 96 MiB, more than the memory left to this program") {
      return 3;
    }
    return tabvox::testing::convert_to_epsxe_170(small, folder.path() / "small_out.ct").saved ? 0 : 4;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"large.ct", "small.ct", "small_out.ct"}));
#endif
}

// The save writes a hidden file beside the target first; that name must fit too, and its
// shortened form must still be whole letters (Windows takes no name that is not).
TEST(Paths, an_output_name_of_the_longest_length_a_folder_takes) {
  std::string two_byte_letters = "a";
  for (int i = 0; i < 125; ++i) two_byte_letters += "\u00fc";
  for (const std::string& stem : {std::string(252, 'n'), two_byte_letters}) {
    const Temp_folder folder;
    const fs::path input = folder.write("table.ct", table_with(plain_entry("00D12120")));
    const fs::path output = folder.path() / tabvox::path_from_text(stem + ".ct");

    const tabvox::Outcome result = tabvox::testing::convert_to_epsxe_170(input, output);

    ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
    EXPECT_THAT(tabvox::testing::read_file(output), HasSubstr(converted_address));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{stem + ".ct", "table.ct"}));
  }
}

TEST(Paths, spaces_and_non_ascii_letters_in_folder_and_file_names) {
  const Temp_folder folder;
  const fs::path subfolder = folder.path() / fs::u8path(u8"my tables \u00fc\u00df \u6d4b\u8bd5");
  fs::create_directory(subfolder);
  const fs::path input = subfolder / fs::u8path(u8"Spiel f\u00fcr J\u00fcrgen.ct");
  std::ofstream(input, std::ios::binary) << table_with(plain_entry("00D12120"));
  const std::unique_ptr<Emulator> source(Emulator::get_instance(EPSXE_205));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(EPSXE_170));

  const tabvox::Outcome result = tabvox::testing::convert_path({source.get(), target.get(), STATIC}, input);

  const fs::path expected = subfolder / fs::u8path(u8"Spiel f\u00fcr J\u00fcrgen_converted.ct");
  ASSERT_TRUE(result.saved) << tabvox::testing::problem_of(result);
  EXPECT_EQ(result.output, expected);
  EXPECT_THAT(tabvox::testing::read_file(expected), HasSubstr(converted_address));
}

}  // namespace
