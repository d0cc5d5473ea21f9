#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "detect/detection.h"
#include "emulator/emulator.h"

namespace tabvox::cli {

// "epsxe170 (6 of 6 entries)", "one of epsxe190, epsxe180 (6 of 6 entries)" or
// "no emulator profile fits".
std::string detection_text(const Detection& detection);

// What the detection says of one table; `problem` is set when the table cannot be loaded.
struct Table_detection {
  Detection detection;
  std::string problem;
};
Table_detection detect_table(const std::filesystem::path& input, const std::vector<Emulator*>& profiles);

// --detect: one line per input on `out`, "<input>: <detection_text>"; an input that cannot be
// loaded is named on `err`. Returns exit_converted when every input has one best profile,
// exit_input_failed otherwise.
int detect_inputs(const std::vector<std::filesystem::path>& inputs, const std::vector<Emulator*>& profiles, std::ostream& out,
                  std::ostream& err);

}  // namespace tabvox::cli
