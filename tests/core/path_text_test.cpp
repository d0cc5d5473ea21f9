// File names as messages show them: what a terminal or a window would act on is escaped, every
// other letter is kept.
#include <gtest/gtest.h>

#include <string>

#include "tabvox/path_text.h"

namespace {

struct Shown_name {
  const char* name;
  std::string text;
  std::string shown;
};

// Prints the case name instead of the raw text, which may hold control bytes that would disturb
// the test log.
void PrintTo(const Shown_name& shown, std::ostream* out) { *out << shown.name; }

const Shown_name shown_names[] = {
    {"plain", "game.ct", "game.ct"},
    {"letters_of_every_length", "Spiel f\xC3\xBCr \xE6\xB5\x8B \xF0\x9F\x98\x80.ct", "Spiel f\xC3\xBCr \xE6\xB5\x8B \xF0\x9F\x98\x80.ct"},
    {"a_terminal_title", "\x1B]0;owned\x07.ct", "\\e]0;owned\\x07.ct"},
    {"forged_lines", "a.ct: saved to b.ct\nc", "a.ct: saved to b.ct\\nc"},
    {"carriage_return_and_tab", "a\rb\tc", "a\\rb\\tc"},
    {"other_controls", std::string("\x01\x1F\x7F", 3), "\\x01\\x1F\\x7F"},
    {"a_nul_byte", std::string("a\0b", 3), "a\\x00b"},
    {"a_c1_escape", "\xC2\x9B" "31m", "\\u009B31m"},
    {"line_separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029"},
    {"a_reordering_override", "evil\xE2\x80\xAEtc.exe", "evil\\u202Etc.exe"},
    {"an_isolate", "\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069"},
    {"latin1_bytes", "Caf\xE9.ct", "Caf\\xE9.ct"},
    {"a_letter_cut_short", "a\xE2\x82", "a\\xE2\\x82"},
    {"an_overlong_form", "\xC0\xAF", "\\xC0\\xAF"},
    {"a_surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    {"a_backslash_stays", "C:\\tables\\n.ct", "C:\\tables\\n.ct"},
};

class Display_test : public ::testing::TestWithParam<Shown_name> {};

TEST_P(Display_test, escapes_what_a_terminal_or_window_acts_on) {
  EXPECT_EQ(tabvox::text_for_display(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Names, Display_test, ::testing::ValuesIn(shown_names),
                         [](const auto& info) { return std::string(info.param.name); });

// A path built from UTF-8 text shows that same UTF-8 text, with the newline still escaped.
TEST(Display, of_a_path_shows_its_utf8_text) {
  const std::filesystem::path path = tabvox::path_from_text("folder/\xC3\xBC\n.ct");
  EXPECT_EQ(tabvox::path_for_display(path), "folder/\xC3\xBC\\n.ct");
}

}  // namespace
