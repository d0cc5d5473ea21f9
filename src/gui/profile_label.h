#pragma once

#include <QString>

#include "any/any_emulator.h"
#include "tabvox/emulator.h"

// How the window names a profile: "ePSXe 2.0.5", "Any emulator (the table finds console memory
// itself)".
inline QString profile_label(const Emulator* profile) {
  return QString::fromStdString(profile->get_name() + " " + profile->get_version());
}

// As profile_label, with "Any emulator" alone where a line or a button says no more about it.
inline QString short_label(const Emulator* profile) {
  return tabvox::is_any_profile(*profile) ? QString::fromLatin1(tabvox::any_name) : profile_label(profile);
}
