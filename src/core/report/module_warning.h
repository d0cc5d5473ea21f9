#pragma once

#include <string>
#include <string_view>

class Emulator;

namespace tabvox {

// A module-relative address is read against the source's executable whatever module it names,
// since tables of a renamed executable ("ePSXe ENG.EXE") rely on that. For an address text that
// names another module ("x.exe+1", "ePSXe.dll+1"), the warning that says so; otherwise "".
std::string other_module_warning(std::string_view address, const Emulator& source);

}  // namespace tabvox
