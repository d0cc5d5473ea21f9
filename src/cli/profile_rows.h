#pragma once

#include <ostream>

#include "tabvox/profile_list.h"

namespace tabvox::cli {

// One line per profile in id order, tab-separated: id, key, console, static|relative,
// "<name> <version>".
void print_profile_rows(const Profile_list& profiles, std::ostream& out);

}  // namespace tabvox::cli
