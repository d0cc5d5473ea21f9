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

// What the box after a conversion offers besides its text.
struct Outcome_box {
  QString text;
  bool warned = false;  // the report has warnings: the box is a warning box
  // Opens the report over the box; empty when there is none to show.
  std::function<void(QWidget* over)> open_report;
  QString folder;  // the folder "Open Folder" shows on the desktop; empty: no such button
};

// As show_message, with "Show Report…" and "Open Folder" when the outcome has them.
void show_outcome_box(QWidget* parent, const Outcome_box& outcome);

// Hands `path` to the desktop. When nothing there opens it, a box over `parent` says so, in
// `failed` ("The folder could not be opened: …"), and shows the path to open by hand.
void open_or_tell(QWidget* parent, const QString& path, const QString& failed);

// Shows `text` in a warning box and returns once the user has closed it.
void warn(QWidget* parent, const QString& text);

// Asks before `path` is replaced and says so plainly when it is the table being converted. Cancel
// is the default; `offer_all` adds "Replace All", for the outputs of several tables.
enum class Replace_answer { replace, replace_all, keep };
Replace_answer ask_replace(QWidget* parent, const QString& path, bool is_input, bool offer_all = false);

// True when `path` may be replaced: ask_replace for one file.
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
