#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tabvox/conversion_report.h"

// Warnings about many entries said once: the warnings of one kind and one cause make a group,
// which a front end shows on one line, with the count and the first places, where a table of
// thousands of entries would otherwise give a line for each.
namespace tabvox {

struct Warning_group {
  Warning_kind kind{};
  // What the group's warnings share: their cause, or their message when they have none.
  std::string cause;
  // The group's warnings in report order; valid as long as the warnings grouped are.
  std::vector<const Warning*> warnings;
};

// Groups `warnings` by kind and cause (see Warning::cause), in the order each group's first
// warning comes. A warning about the whole table is a group of its own.
std::vector<Warning_group> group_warnings(const std::vector<Warning>& warnings);

// A group on one line, made safe to show as path_for_display makes names. A group of one is its
// warning as it stands ("line 16: location -D12020 is outside the console's memory (0 to
// 1FFFFF)"); a larger one says how many entries, what they share and where the first
// `places_shown` are: "3 entries lie outside the console's memory (0 to 1FFFFF) — lines 4, 10,
// 16", "7,154 entries: <message> — lines 81, 203, 311, …" (records instead of lines in a table
// read from an old binary table).
std::string warning_group_text(const Warning_group& group, std::size_t places_shown = 3);

// "7,154": a count with its thousands set apart.
std::string count_text(std::size_t count);

}  // namespace tabvox
