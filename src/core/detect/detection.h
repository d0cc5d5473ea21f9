#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "report/conversion_report.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace tabvox {

// Which of the profiles a table looks made for. A profile scores one point for each plain entry
// whose address, read against it, lies inside its console memory, and one for each pointer
// entry whose Address names its executable (the part before the first '+', compared without
// letter case). An any-profile scores one for each plain entry based on consoleRAM, and those
// entries take part whatever the profiles; other parent-relative and symbol-based plain entries
// take no part.
struct Detection {
  std::vector<Emulator*> best;      // the profiles with the best score, in list order; empty when all score 0
  std::size_t score = 0;            // the best score (n)
  std::size_t entries = 0;          // the entries that took part (m)
  std::vector<std::size_t> scores;  // every profile's score, in the order of the list given
};

// Ties on the best score go to the profiles whose pointer expression is the Address text of the
// most pointer entries; `best` holds more than one profile only when that ties as well.
Detection detect_emulator(tinyxml2::XMLDocument& document, const std::vector<Emulator*>& profiles);

// The keys of the best profiles, in list order: "epsxe190, epsxe180".
std::string best_keys(const Detection& detection);

// The same detection from the texts a conversion read before it changed them.
Detection detect_emulator(const Report& report, const std::vector<Emulator*>& profiles);

}  // namespace tabvox
