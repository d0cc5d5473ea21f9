#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "tabvox/conversion_report.h"
#include "tabvox/detection.h"
#include "tabvox/emulator.h"
#include "tabvox/problem.h"

namespace tabvox {

class Loaded_table;

struct Conversion {
  Report report;
  // Set (naming the table) when an entry or the pair of profiles cannot be converted (stage
  // convert), or when the table does not fit its source (stage check); it must then not be saved.
  std::optional<Problem> problem;
  // For a table that does not fit its source: what it fits instead, when that was worked out.
  std::optional<Detection> detection;
};

// What the fit check needs to tell a table that does not fit its source: the detection worked
// out already, if any, else the profiles to score the table against (none: it names none).
struct Fit_check {
  bool force = false;  // a table that does not fit is converted all the same (its warning stays)
  const std::optional<Detection>* known = nullptr;
  std::vector<Emulator*> candidates;
};

// Converts the table in place and reports on every entry; a table most of whose converted
// entries fall outside console memory was made for another emulator, and is refused unless
// `check.force`.
Conversion convert_loaded(Loaded_table& table, Emulator* source, Emulator* target, MODE mode, const Fit_check& check);

}  // namespace tabvox
