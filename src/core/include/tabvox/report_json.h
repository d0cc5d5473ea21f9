#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tabvox/outcome.h"

// The machine-readable form of conversion reports: one JSON document for a run over any number
// of inputs ({"tabvox_report": 1, "inputs": [...]}).
namespace tabvox {

// One input of a run and what became of it. The profiles are named by key, "auto" for a source
// that was to be found and "any" for an any target not yet resolved.
struct Report_input {
  std::string input;                  // the path as given
  std::optional<std::string> output;  // full path of the output, when one was worked out
  bool dry_run = false;
  Outcome outcome;
};

// The whole document, on one line without a final line feed.
std::string json_report(const std::vector<Report_input>& inputs);

}  // namespace tabvox
