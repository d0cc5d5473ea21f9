/*
 * Writes --list: one tab-separated row per profile, in the order Profile_list::all returns them,
 * with each field taken from the profile itself.
 */
#include "profile_rows.h"

namespace tabvox::cli {

void print_profile_rows(const Profile_list& profiles, std::ostream& out) {
  for (const Emulator* profile : profiles.all()) {
    out << profile->get_sid() << '\t' << profile->get_key() << '\t' << profile->get_console_name() << '\t'
        << (profile->is_static() ? "static" : "relative") << '\t' << profile->get_name() << ' '
        << profile->get_version() << '\n';
  }
}

}  // namespace tabvox::cli
