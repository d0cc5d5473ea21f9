#pragma once

#include <QString>
#include <QWidget>

// Shows `text` in a message box over `parent` with one "Okay" button that closes it. The box does
// not block the window, so several can be open at once.
void show_message(QWidget* parent, const QString& text);

// As show_message, with `details` behind the box's details button and an "Open Folder" button
// that shows `folder` on the desktop.
void show_saved(QWidget* parent, const QString& text, const QString& details, const QString& folder);

// Shows `text` in a message box that the user must close before going on.
void warn(QWidget* parent, const QString& text);

// Asks before `path` is replaced and says so plainly when it is `input`, the table being
// converted; true when it may be replaced. A path with no file there needs no answer.
bool confirm_replace(QWidget* parent, const QString& path, const QString& input);
