#pragma once

#include <optional>
#include <vector>

#include "table/loaded_table.h"
#include "tabvox/chosen_table.h"
#include "tabvox/detection.h"

namespace tabvox {

// What a Chosen_table holds: the table, and what it looks made for once that was worked out.
struct Chosen_table::Held {
  Loaded_table table;
  std::optional<Detection> detection;

  // Which of `profiles` the table looks made for, worked out once for the same list. A table that
  // was converted has its addresses rewritten: it keeps the detection worked out before.
  const Detection& detection_among(const std::vector<Emulator*>& profiles);
};

}  // namespace tabvox
