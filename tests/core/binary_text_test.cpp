// The two ways the memory editor reads an old binary table's 8-bit strings as UTF-8.
#include "table/binary_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Text_case {
  const char* name;
  std::string bytes;
  std::string replaced;   // with U+FFFD
  std::string question;   // with '?'
};

std::ostream& operator<<(std::ostream& out, const Text_case& c) { return out << c.name; }

const std::string fffd = "\xEF\xBF\xBD";

const Text_case text_cases[] = {
    {"ascii", "ePSXe.exe+6B0790", "ePSXe.exe+6B0790", "ePSXe.exe+6B0790"},
    {"well_formed_letters_stay", "\xC3\xA9 \xE7\xBA\xA2 \xF0\x9F\x98\x80", "\xC3\xA9 \xE7\xBA\xA2 \xF0\x9F\x98\x80",
     "\xC3\xA9 \xE7\xBA\xA2 \xF0\x9F\x98\x80"},
    {"cp1252_letter", "Caf\xE9", "Caf" + fffd, "Caf?"},
    {"cp1252_letter_before_text", "Player\xB4s XP", "Player" + fffd + "s XP", "Player?s XP"},
    // GBK's two letters: a lone continuation byte, a lead the next byte does not continue, and
    // two bytes that happen to be a well-formed letter (U+026B).
    {"gbk_letters", "8 \xBA\xEC\xC9\xAB", "8 " + fffd + fffd + "\xC9\xAB", "8 ??\xC9\xAB"},
    {"letter_cut_short_at_the_end", "a\xE7\xBA", "a" + fffd, "a?"},
    {"overlong_form", "\xC0\xAF", fffd + fffd, "?"},
    {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd, "?"},
    {"above_the_last_letter", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, "?"},
    {"noncharacter_ffff", "\xEF\xBF\xBF", "\xEF\xBF\xBF", "?"},
    {"five_byte_claim", "\xF8\x88\x80\x80\x80x", fffd + fffd + fffd + fffd + fffd + "x", "?x"},
    {"lone_continuation_bytes", "\x80\xBF", fffd + fffd, "??"},
    {"bytes_fe_ff", "\xFE\xFF", fffd + fffd, "??"},
};

class BinaryText : public testing::TestWithParam<Text_case> {};

TEST_P(BinaryText, ReadsAsTheEditorReadsIt) {
  EXPECT_EQ(tabvox::utf8_or_replacement(GetParam().bytes), GetParam().replaced);
  EXPECT_EQ(tabvox::utf8_or_question_mark(GetParam().bytes), GetParam().question);
}

INSTANTIATE_TEST_SUITE_P(Strings, BinaryText, testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
