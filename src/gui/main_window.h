#pragma once

#include <QIcon>
#include <QWidget>

#include <memory>

#include "converter_panel.h"

// The fixed 400 x 450 window: the Emulators and About menus above the main form. A table dropped onto the
// "Save as" box becomes the output, one dropped anywhere else the input.
class Main_window : public QWidget {
  Q_OBJECT

 public:
  explicit Main_window(QWidget* form);
  const Converter_panel& panel() const { return panel_; }
  // Puts `path` in the input box, as choosing it does, and says so when there is no file there.
  void choose_table(const QString& path);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void connect_convert();
  QLineEdit* box_at(const QPoint& position) const;

  QWidget* form;
  Kept_table table;
  Converter_panel panel_;
};

// The icon of the window, its message boxes and the installed desktop entry.
QIcon application_icon();

// Builds the window from the forms and the theme in RESOURCE_FOLDER, filled from `emulator_list`
// and wired; throws Gui_exception naming the file when one of them is unusable.
Main_window* build_main_window();

// Reads the user's profiles file into `emulator_list`, then builds and shows the window with
// `table` (a whole path; empty for none) chosen as the input. A profiles file that cannot be used
// is told in a message box over it, and the window offers the catalogue's profiles.
std::unique_ptr<Main_window> start_main_window(const QString& table = {});
