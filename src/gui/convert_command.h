#pragma once

#include <string>

#include "converter_panel.h"
#include "emulator.h"

// Converts `load_file` into `save_file` (derived from `load_file` when empty) and returns what the
// window shows: whether reading or writing a file failed and why, or the entries that cannot be
// converted (nothing is then written).
std::string convert(Emulator* source, Emulator* target, MODE mode);

// What the Convert button does: checks the panel's choices, converts, and shows the outcome.
void run_convert_command(const Converter_panel& panel);
