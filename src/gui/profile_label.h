#pragma once

#include <QString>

#include "emulator.h"

// How the window names a profile: "ePSXe 2.0.5", "Duckstation 0.1-4743-g8864b48c".
inline QString profile_label(const Emulator* profile) {
  return QString::fromStdString(profile->get_name() + " " + profile->get_version());
}
