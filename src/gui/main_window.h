#pragma once

#include <QIcon>
#include <QWidget>

#include <memory>

#include "converter_panel.h"

// The fixed 400 x 450 window: the File, Emulators and About menus above the main form, each
// opened by Alt and its letter, or F10 for the first. A table dropped onto the "Save as" box
// becomes the output; one dropped anywhere else, or several, the input.
class Main_window : public QWidget {
  Q_OBJECT

 public:
  explicit Main_window(QWidget* form);
  ~Main_window() override;
  const Converter_panel& panel() const { return panel_; }
  // Puts `paths` in the input box, as choosing them does; the line under it tells what is wrong.
  void choose_tables(const QStringList& paths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void connect_convert();
  void convert();
  QLineEdit* box_at(const QPoint& position) const;

  QWidget* form;
  Kept_tables tables;
  Converter_panel panel_;
};

// The icon of the window, its message boxes and the installed desktop entry.
QIcon application_icon();

// Builds the window from the forms and the theme in RESOURCE_FOLDER, filled from `emulator_list`
// and wired; throws Gui_exception naming the file when one of them is unusable.
Main_window* build_main_window();

// Reads the user's profiles file into `emulator_list`, then builds and shows the window with
// `tables` (whole paths; none for none) chosen as the input. A profiles file that cannot be used
// is told in a message box over it, and the window offers the catalogue's profiles.
std::unique_ptr<Main_window> start_main_window(const QStringList& tables = {});
