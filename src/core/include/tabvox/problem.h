#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// How the core tells what went wrong: one value, whatever the layer that found it.
namespace tabvox {

// The step of a conversion that found the problem. `check`: the table converted but does not fit
// its source, so the result would not work.
enum class Stage : std::uint8_t { load, check, convert, save };

struct Problem {
  Stage stage{};
  std::filesystem::path file;  // the table that could not be read or converted, or the file that could not be written
  std::optional<int> line;     // the line of the entry it concerns, if one does
  std::string entry;           // that entry's description, as the memory editor shows it
  std::string what;            // what was wrong, in words for the user
};

}  // namespace tabvox
