#pragma once

#include <string>

#include <QWidget>

// Shows `text` in a message box over `parent` with one "Okay" button that closes it. The box does
// not block the window, so several can be open at once.
void show_message(QWidget* parent, const std::string& text);
