#pragma once

#include <string>

#include "converter_panel.h"
#include "emulator.h"

// Converts `load_file` into `save_file` (derived from `load_file` when empty) and returns what the
// window shows; a file that cannot be read or written is named with what was wrong with it.
// Throws what the conversion throws when an entry cannot be converted.
std::string convert(Emulator* source, Emulator* target, MODE mode);

// What the Convert button does: checks the panel's choices, converts, and shows the outcome.
void run_convert_command(const Converter_panel& panel);
