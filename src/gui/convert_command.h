#pragma once

#include <QWidget>

#include <functional>

#include "convert_request.h"
#include "tabvox/emulator.h"
#include "kept_table.h"

// What Convert does with the panel's choices: checks them in a fixed order, asks before an
// existing file is replaced, converts `table` (the chosen input, read once), and shows the outcome
// in a message box over `window`. A table that does not fit its source is asked about; when the
// user picks the profile it fits instead, `show_source` shows that choice in the source picker.
void run_convert_command(const Convert_request& request, QWidget* window, Kept_table& table,
                         const std::function<void(Emulator*)>& show_source);
