#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/conversion_job.h"

// The machine-readable form of conversion reports: one JSON document for a run over any number
// of inputs ({"tabvox_report": 1, "inputs": [...]}).
namespace tabvox {

// One input of a run and what became of it.
struct Report_input {
  std::string input;                  // the path as given
  std::optional<std::string> output;  // full path of the output, when one was worked out
  std::string from;                   // profile keys
  std::string to;
  std::optional<MODE> mode = RELATIVE;  // none for the any target, which has no output style
  bool dry_run = false;
  Job_result result;
};

// The whole document, on one line without a final line feed.
std::string json_report(const std::vector<Report_input>& inputs);

}  // namespace tabvox
