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

}  // namespace tabvox
