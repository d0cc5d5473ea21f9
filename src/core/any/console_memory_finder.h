#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tabvox/emulator.h"

namespace tabvox {

// The AssemblerScript of a table's "Find console memory" entry: an [ENABLE] section holding one
// {$lua} block (console_memory_finder.lua with the console and the profile rows filled in) and a
// [DISABLE] section that unregisters consoleRAM. `profiles` are every profile of `console_name`
// known when the table is converted, built-ins and the user's, in id order: the script tries
// those of the running process in that order.
std::string finder_assembler_script(const std::string& console_name, const std::vector<const Emulator*>& profiles);

// The console a finder script was written out for, by this version or an earlier one; nothing
// when the script names none (the user changed it, or it is no finder of Tabvox's).
std::optional<std::string> finder_console_name(std::string_view assembler_script);

}  // namespace tabvox
