#pragma once

#include <ostream>

#include "arguments.h"

namespace tabvox::cli {

// Converts every input of the command in turn, one failure never stopping the others. Prints
// where each converted table was saved to `out`, and each failure, naming the input and the
// cause, to `err`. Returns exit_converted, or exit_input_failed when any input failed.
int convert_inputs(const Command& command, std::ostream& out, std::ostream& err);

}  // namespace tabvox::cli
