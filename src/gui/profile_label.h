#pragma once

#include <QString>

#include "tabvox/emulator.h"
#include "tabvox/outcome_text.h"

// How the window names a profile: "ePSXe 2.0.5", "Any emulator (the table finds console memory
// itself)".
inline QString profile_label(const Emulator* profile) { return QString::fromStdString(profile->get_label()); }

// As profile_label, with "Any emulator" alone where a line or a button says no more about it.
inline QString short_label(const Emulator* profile) { return QString::fromStdString(tabvox::short_label(*profile)); }
