#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths travel as std::filesystem::path; text is UTF-8. These two are the only crossings, so
// that no narrow path is ever read in the system's code page.
namespace tabvox {

// The path as UTF-8 text, for messages and for the name rules of the job.
std::string path_text(const std::filesystem::path& path);

// The path a UTF-8 text names.
std::filesystem::path path_from_text(std::string_view text);

// A file name as a message shows it on a terminal or in a window: what either would act on
// instead of showing is escaped, so that a name can neither send commands to the terminal nor
// make a message look like several. Control characters become \e, \n, \r, \t or \x01 (C1 ones
// \u009B), bytes that are no UTF-8 \xE9, and the letters that break lines or reorder a line's
// text (U+2028, U+2029, the bidirectional embeddings, overrides and isolates) \u202E. Every
// other letter, the backslash included, is shown as it is.
std::string path_for_display(const std::filesystem::path& path);
std::string text_for_display(std::string_view text);

}  // namespace tabvox
