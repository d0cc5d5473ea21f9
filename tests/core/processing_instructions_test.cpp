// Processing instructions after the start of a document are marked for the XML library, and
// nothing else is: not those at the start, nor look-alikes inside comments, CDATA sections,
// quoted values or other instructions, wherever the pieces of the document are cut.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

#include "table/processing_instructions.h"
#include "table/table_bytes.h"

namespace {

struct Marked_document {
  const char* name;
  std::string bytes;
  // The marked bytes have the same length as the input: a marked instruction only has its '<?'
  // turned into '<!'.
  std::string marked;  // the bytes once marked
  // The message the marker reports for the document, empty when nothing is wrong.
  std::string problem;
};

void PrintTo(const Marked_document& document, std::ostream* out) { *out << document.name; }

const std::string start = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Instructions after the declaration that come before any other markup (past a byte order mark and
// whitespace) are left. Any instruction after a comment or inside the root is marked. A '>' inside
// an instruction, or a target of exactly "xml" or one the library reads as "--", is still marked
// but is also reported as a problem. A target such as "xml-model" is marked without a problem.
const Marked_document marked_documents[] = {
    {"inside_the_root", start + "<CheatTable>\n  <?editor keep?>\n</CheatTable>",
     start + "<CheatTable>\n  <!editor keep?>\n</CheatTable>", ""},
    {"at_the_start_are_left", "\xEF\xBB\xBF" + start + " \n<?pi a?>\n<CheatTable/>", "\xEF\xBB\xBF" + start + " \n<?pi a?>\n<CheatTable/>", ""},
    {"after_a_comment_before_the_root", start + "<!-- c -->\n<?pi a?>\n<CheatTable/>", start + "<!-- c -->\n<!pi a?>\n<CheatTable/>",
     ""},
    {"look_alikes_are_left",
     start + "<CheatTable a=\"<?no?>\" b='>'><!-- <?no?> --><![CDATA[ <?no?> ]]><!-x <?no?>>\n<?yes d=\"?\" <?no?></CheatTable>",
     start + "<CheatTable a=\"<?no?>\" b='>'><!-- <?no?> --><![CDATA[ <?no?> ]]><!-x <?no?>>\n<!yes d=\"?\" <?no?></CheatTable>",
     ""},
    {"a_greater_than_sign_inside", start + "<CheatTable>\n\n<?pi a>b?></CheatTable>",
     start + "<CheatTable>\n\n<!pi a>b?></CheatTable>",
     "line 4: a processing instruction holds a '>' before its end '?>', which cannot be written back as it was; remove "
     "it and convert again"},
    {"an_xml_declaration_after_the_start", start + "<CheatTable>\n\n<?xml version=\"1.0\"?></CheatTable>",
     start + "<CheatTable>\n\n<!xml version=\"1.0\"?></CheatTable>",
     "line 4: not well-formed XML: an XML declaration (<?xml ...?>) is broken or not at the start"},
    {"a_target_the_library_reads_as_a_comment", start + "<CheatTable><?-- x?></CheatTable>",
     start + "<CheatTable><!-- x?></CheatTable>",
     "line 2: not well-formed XML: an XML declaration (<?xml ...?>) is broken or not at the start"},
    {"a_longer_target_starting_like_xml", start + "<CheatTable><?xml-model x?></CheatTable>",
     start + "<CheatTable><!xml-model x?></CheatTable>", ""},
};

class Marker_test : public ::testing::TestWithParam<Marked_document> {};

TEST_P(Marker_test, marks_the_same_in_pieces_cut_anywhere) {
  const std::string& bytes = GetParam().bytes;
  // Each cut from 0 to the size, both ends included, splits the same bytes into two spans given in
  // order to one marker. The marker must therefore carry its state across a cut inside '<?', a
  // comment, a quoted value or a CDATA section.
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    std::string marked = bytes;
    tabvox::Instruction_marker marker;
    // take rewrites the span in place, which is why each round starts from a fresh copy of the
    // bytes.
    marker.take(std::span<char>(marked.data(), cut));
    marker.take(std::span<char>(marked.data() + cut, marked.size() - cut));
    ASSERT_EQ(marked, GetParam().marked) << "cut at " << cut;
    ASSERT_EQ(marker.problem(), GetParam().problem) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, Marker_test, ::testing::ValuesIn(marked_documents),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Marked_instruction, is_printed_back_as_it_was) {
  const std::string table = start + "<CheatTable>\n    <?editor keep \"this\"?>\n    <CheatEntries/>\n</CheatTable>\n";
  // PRESERVE_WHITESPACE keeps the indentation, so the printed text can equal the input byte for
  // byte.
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  // parse_table returns an empty string on success; together with print_table it undoes the
  // marking, giving back the instruction with its quotes.
  ASSERT_EQ(tabvox::parse_table(document, table), "");
  EXPECT_EQ(tabvox::print_table(document), table);
}

}  // namespace
