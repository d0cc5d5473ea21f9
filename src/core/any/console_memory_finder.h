#pragma once

#include <string>
#include <vector>

#include "tabvox/emulator.h"

namespace tabvox {

// The AssemblerScript of a table's "Find console memory" entry: an [ENABLE] section holding one
// {$lua} block (console_memory_finder.lua with the console and the profile rows filled in) and a
// [DISABLE] section that unregisters consoleRAM. `profiles` are every profile of `console_name`
// known when the table is converted, built-ins and the user's, in id order: the script tries
// those of the running process in that order.
std::string finder_assembler_script(const std::string& console_name, const std::vector<const Emulator*>& profiles);

}  // namespace tabvox
