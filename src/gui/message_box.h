#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Every box is titled "Tabvox" and is modal: nothing else in the program takes input until it is
// closed, so a key held down or pressed again cannot stack boxes.

// Shows `text` in a box over `parent` with one "Okay" button, which Enter and Escape press. The
// call returns at once; the box deletes itself when closed.
void show_message(QWidget* parent, const QString& text);

// What the box after a saved conversion shows.
struct Saved_box {
  QString text;
  // Makes the whole report, shown behind the details button in a fixed-width font; called once,
  // when the details are first opened.
  std::function<QString()> details;
  QString folder;   // the folder "Open Folder" shows on the desktop
  bool warned = false;  // the report has warnings: the box is a warning box
};

// As show_message, for a saved table: its details and an "Open Folder" button.
void show_saved(QWidget* parent, const Saved_box& saved);

// Shows `text` in a warning box and returns once the user has closed it.
void warn(QWidget* parent, const QString& text);

// Asks before `path` is replaced and says so plainly when it is `input`, the table being
// converted; true when it may be replaced. Cancel is the default. A path with no file there needs
// no answer.
bool confirm_replace(QWidget* parent, const QString& path, const QString& input);

// The answers to a table that does not fit its source.
enum class Misfit_answer { use_fitting, convert_anyway, cancel };

// Tells `text` and asks what to do: "Use <fitting>" (offered when `fitting` is not empty),
// "Convert Anyway" or "Cancel", which is the default and Escape's.
Misfit_answer ask_about_misfit(QWidget* parent, const QString& text, const QString& fitting);
