#pragma once

#include <QWidget>

#include "convert_request.h"

// What Convert does with the panel's choices: checks them in a fixed order, asks before an
// existing file is replaced, converts, and shows the outcome in a message box over `window`.
void run_convert_command(const Convert_request& request, QWidget* window);
