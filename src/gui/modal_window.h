#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

// Dims and blocks the whole of a window while one of its child windows is open; a click on it
// closes the child window.
class Dim_overlay : public QWidget {
  Q_OBJECT

 public:
  Dim_overlay(QWidget* window, QDialog* child);

  // Closes the child window and takes the dimming away; safe to call more than once.
  void dismiss();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void centre_child();

  QPointer<QDialog> child;
  QList<QPointer<QWidget>> disabled;  // what was enabled under the dimming, enabled again on dismiss
  bool dismissed = false;
};

// Shows `window` (a dialog whose parent is the main window) over a dimmed main window, centred
// and focused. It is closed by its close button, by Escape or by a click on the dimmed area, and
// then deleted together with the dimming.
QDialog* openWindowWithFocus(QDialog* window);

// Opens a new About window over `main_window`, showing the version the program was built as.
void menu_bar_about_callback();

// Fails at start-up rather than on the first click when the About form is unusable.
void check_about_form();
