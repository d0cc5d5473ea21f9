#pragma once

#include <ostream>
#include <vector>

#include "tabvox/profile_list.h"
#include "tabvox/request.h"

namespace tabvox::cli {

// --detect: one line per input on `out`, "<input>: <detection_text>"; an input that cannot be
// loaded is named on `err`. Returns exit_converted when every input has one best profile,
// exit_input_failed otherwise.
int detect_inputs(const std::vector<Input>& inputs, const Profile_list& profiles, std::ostream& out, std::ostream& err);

}  // namespace tabvox::cli
