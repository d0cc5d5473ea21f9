#pragma once

#include <string>

#include "emulator/entry_outcome.h"
#include "table/entry_parts.h"
#include "tabvox/emulator.h"

namespace tabvox {

// Only inside a catch block: the cause of the failure being handled, in words.
std::string current_failure_cause();

// The words for an entry that reads well enough to tell why it cannot be converted.
std::string refusal_cause(Entry_outcome::Refusal refusal, const Emulator& source);

// Why the entry could not be converted, in words a user can act on, naming what was read and
// its text: Address "zz12": not a hexadecimal number.
std::string failure_reason(const Entry_parts& entry, const Emulator& target, MODE mode, const std::string& cause);

}  // namespace tabvox
