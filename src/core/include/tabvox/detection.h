#pragma once

#include <cstddef>
#include <vector>

#include "tabvox/emulator.h"

namespace tabvox {

// Which of a list of profiles a table looks made for. A profile scores one point for each plain
// entry whose address, read against it, lies inside its console memory, and one for each pointer
// entry whose Address names its executable (the part before the first '+', compared without
// letter case). An any-profile scores one for each plain entry based on consoleRAM, and those
// entries take part whatever the profiles; other parent-relative and symbol-based plain entries
// take no part. Ties on the best score go to the profiles whose pointer expression is the
// Address text of the most pointer entries; `best` holds more than one profile only when that
// ties as well.
struct Detection {
  std::vector<Emulator*> best;        // the profiles with the best score, in list order; empty when all score 0
  std::size_t score = 0;              // the best score (n)
  std::size_t entries = 0;            // the entries that took part (m)
  std::vector<Emulator*> candidates;  // the list the table was scored against
  std::vector<std::size_t> scores;    // every candidate's score, in the same order
};

}  // namespace tabvox
