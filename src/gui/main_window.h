#pragma once

#include <QWidget>

#include "converter_panel.h"

// The fixed 400 x 450 window: the About menu above the main form. A file dropped anywhere on it
// becomes the table to convert.
class Main_window : public QWidget {
  Q_OBJECT

 public:
  explicit Main_window(QWidget* form);
  const Converter_panel& panel() const { return panel_; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* form;
  Converter_panel panel_;
};

// Builds the window from the forms and the theme in RESOURCE_FOLDER, filled from `emulator_list`
// and wired; throws Gui_exception naming the file when one of them is unusable.
Main_window* build_main_window();
