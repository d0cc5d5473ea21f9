#pragma once

#include <QString>
#include <QStringList>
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

// Asks before `path` is replaced and says so plainly when it is the table being converted; true
// when it may be replaced. Cancel is the default.
bool confirm_replace(QWidget* parent, const QString& path, bool is_input);

// What the user answers to a table that was not converted: use one of the profiles offered, or
// convert it all the same, or neither.
struct Refusal_answer {
  enum Kind { use_offer, convert_anyway, cancel } kind = cancel;
  int offer = -1;  // for use_offer: which of the offers
};

// Tells `text` and asks what to do: "Use <offer>" for each offer, the first being the default,
// "Convert Anyway" when `forceable`, and "Cancel", which is Escape's, and the default when
// nothing is offered.
Refusal_answer ask_about_refusal(QWidget* parent, const QString& text, const QStringList& offers, bool forceable);
