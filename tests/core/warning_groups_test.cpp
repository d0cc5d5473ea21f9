// Warnings of one kind and cause said once: how they are grouped, and the line a group makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tabvox/warning_groups.h"

namespace {

using tabvox::Warning;
using tabvox::Warning_kind;

// Builds a warning tied to a line. The cause is empty unless given, and the cases show that
// warnings without a cause group only when their messages are identical.
Warning at_line(int line, Warning_kind kind, std::string message, std::string cause = {}) {
  Warning warning{kind, line, std::move(message)};
  warning.cause = std::move(cause);
  return warning;
}

// Every outside warning shares the same cause, so warnings with different locations in the message
// still form one group. The group line uses that cause in place of the messages.
Warning outside(int line, const std::string& location) {
  return at_line(line, Warning_kind::outside_memory,
                 "location " + location + " is outside the console's memory (0 to 1FFFFF)",
                 "lie outside the console's memory (0 to 1FFFFF)");
}

// No cause is given, so grouping falls back to the message: the same module groups, another module
// stands alone.
Warning other_module(int line, const std::string& module) {
  return at_line(line, Warning_kind::other_module, "the Address names the module " + module + ", not ePSXe.exe");
}

// Has no line at all. The cases show that such warnings are never merged, even when two are
// identical.
Warning about_the_table(Warning_kind kind, std::string message) { return {kind, std::nullopt, std::move(message)}; }

// Produces one text per group, in the order group_warnings returns them.
std::vector<std::string> lines_of(const std::vector<Warning>& warnings) {
  std::vector<std::string> lines;
  for (const tabvox::Warning_group& group : tabvox::group_warnings(warnings)) {
    lines.push_back(tabvox::warning_group_text(group));
  }
  return lines;
}

struct Group_case {
  const char* name;
  std::vector<Warning> warnings;
  std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const Group_case& c) { return out << c.name; }

class Grouped : public testing::TestWithParam<Group_case> {};

// Checks grouping and wording together.
TEST_P(Grouped, OneLinePerKindAndCause) { EXPECT_EQ(lines_of(GetParam().warnings), GetParam().lines); }

// A single warning keeps its own "line N: message" form. A group reads as "N entries" followed by
// the cause, or by ": message" when there is no cause, and then its lines. At most three places
// are listed, with an ellipsis after them. Groups appear in the order their first warning comes.
// Warnings built with 0 and a fourth value list "records" instead of lines.
INSTANTIATE_TEST_SUITE_P(
    Warnings, Grouped,
    testing::Values(
        Group_case{"OneWarningAsItStands", {outside(16, "-D12020")},
                   {"line 16: location -D12020 is outside the console's memory (0 to 1FFFFF)"}},
        Group_case{"ACauseSharedByEntriesOfDifferentPlaces",
                   {outside(4, "200000"), outside(10, "-4"), outside(16, "300000")},
                   {"3 entries lie outside the console's memory (0 to 1FFFFF) — lines 4, 10, 16"}},
        Group_case{"TheFirstThreePlacesThenAnEllipsis",
                   {outside(4, "1"), outside(10, "2"), outside(16, "3"), outside(22, "4")},
                   {"4 entries lie outside the console's memory (0 to 1FFFFF) — lines 4, 10, 16, …"}},
        Group_case{"WithoutACauseTheSameMessageGroups",
                   {other_module(81, "kernel32.dll"), other_module(203, "kernel32.dll"), other_module(311, "x.exe"),
                    other_module(400, "kernel32.dll")},
                   {"3 entries: the Address names the module kernel32.dll, not ePSXe.exe — lines 81, 203, 400",
                    "line 311: the Address names the module x.exe, not ePSXe.exe"}},
        Group_case{"KindsApartAndInTheOrderTheyComeFirst",
                   {other_module(4, "a.dll"), outside(10, "1"), other_module(16, "a.dll"), outside(22, "2"),
                    about_the_table(Warning_kind::source_mismatch, "2 of 2 converted entries are outside")},
                   {"2 entries: the Address names the module a.dll, not ePSXe.exe — lines 4, 16",
                    "2 entries lie outside the console's memory (0 to 1FFFFF) — lines 10, 22",
                    "2 of 2 converted entries are outside"}},
        Group_case{"WarningsAboutTheTableStayApart",
                   {about_the_table(Warning_kind::script, "the table's Lua script is not converted"),
                    about_the_table(Warning_kind::script, "the table's Lua script is not converted")},
                   {"the table's Lua script is not converted", "the table's Lua script is not converted"}},
        Group_case{"RecordsOfAnOldBinaryTable",
                   {Warning{Warning_kind::other_module, 0, "names x.dll", 3},
                    Warning{Warning_kind::other_module, 0, "names x.dll", 5}},
                   {"2 entries: names x.dll — records 3, 5"}},
        Group_case{"ATextThatWouldActOnTheTerminalIsEscaped",
                   {other_module(4, "\x1b]0;owned\x07.dll"), other_module(5, "\x1b]0;owned\x07.dll")},
                   {"2 entries: the Address names the module \\e]0;owned\\x07.dll, not ePSXe.exe — lines 4, 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Warnings 0 and 2 share a kind and cause, so they form the first group, and the causeless warning
// forms the second.
TEST(Grouped, GroupsKeepEveryWarningInReportOrder) {
  const std::vector<Warning> warnings = {outside(4, "1"), other_module(5, "a.dll"), outside(6, "2")};
  const std::vector<tabvox::Warning_group> groups = tabvox::group_warnings(warnings);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].kind, Warning_kind::outside_memory);
  // Groups hold pointers into the given vector, not copies, so that vector must outlive the
  // groups.
  EXPECT_EQ(groups[0].warnings, (std::vector<const Warning*>{&warnings[0], &warnings[2]}));
  // For a warning without a cause, the group's cause is the message itself.
  EXPECT_EQ(groups[1].cause, "the Address names the module a.dll, not ePSXe.exe");
}

// A comma goes before each group of three digits counted from the right, so 999 stays bare and
// 1000 becomes 1,000.
TEST(CountText, SetsTheThousandsApart) {
  for (const auto& [count, text] : std::vector<std::pair<std::size_t, std::string>>{
           {0, "0"}, {999, "999"}, {1000, "1,000"}, {7154, "7,154"}, {25000, "25,000"}, {1234567, "1,234,567"}}) {
    EXPECT_EQ(tabvox::count_text(count), text);
  }
}

}  // namespace
