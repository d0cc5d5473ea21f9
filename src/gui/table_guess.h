#pragma once

#include <QString>

#include "detect/detection.h"
#include "tabvox/emulator.h"

// Which profile a table looks made for, as the window shows it under the file
// box.
struct Table_guess {
  QString line;                  // "Looks made for ePSXe 1.7.0 (6 of 6 entries)"; empty when the table cannot be read
  Emulator* only_fit = nullptr;  // the one best profile, when there is exactly one
};

// What `detection` (none: the table cannot be read) says in words; the line warns when `source`,
// the chosen source, scores clearly lower than the best.
Table_guess guess_emulator(const tabvox::Detection* detection, const Emulator* source);
