#pragma once

#include <QWidget>

#include <functional>

#include "convert_request.h"
#include "kept_table.h"
#include "tabvox/emulator.h"

// What Convert does with the panel's choices: checks them in a fixed order, converts the chosen
// tables (each read once, kept in `tables`), asks before an existing file is replaced once a table
// converted and fits its source, and shows the outcome over `window`: one table's in a message
// box, several tables' in one list. One table that was not converted is asked about; when the
// user picks a profile it offers, `show_source` shows that choice in the source picker.
void run_convert_command(const Convert_request& request, QWidget* window, Kept_tables& tables,
                         const std::function<void(Emulator*)>& show_source);
