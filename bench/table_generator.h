#pragma once

#include <cstddef>
#include <string>

namespace bench {

// A cheat table for ePSXe 2.0.5 shaped like real ones, with `entries` CheatEntry elements in all:
// plain entries (absolute and module-relative addresses), pointer entries, and groups whose
// children mix both kinds and a parent-relative one; some entries carry hotkeys.
std::string generated_table(std::size_t entries);

}  // namespace bench
