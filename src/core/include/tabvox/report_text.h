#pragma once

#include <cstddef>
#include <string>

#include "tabvox/conversion_report.h"

// The report in words, for a terminal or a message box.
namespace tabvox {

// One line per entry (line, or record in a table read from an old binary table; description;
// before -> after or why not), then the warnings, the format note and the summary; every line
// ends with a line feed.
std::string report_text(const Report& report);

// For a table read from an old binary table: "it was an old binary table (version 9); the
// converted table is XML"; otherwise "".
std::string format_change_text(const Report& report);

// "42 entries converted, 3 left as they are, 2 warnings." (a failed count only when there is one)
std::string summary_text(const Report& report);

// A failed entry as a message names it: line 21, entry "Hero MP": Address "zz12": not a hexadecimal number
// (record 21 instead of the line in a table read from an old binary table)
std::string failed_entry_text(const Entry_record& record);

// The first `most` failed entries, one per line, then "… and N more" when there are others.
std::string failed_entries_text(const Report& report, std::size_t most);

}  // namespace tabvox
