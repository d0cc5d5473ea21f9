#pragma once

#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

#include "convert_request.h"
#include "kept_table.h"
#include "table_dialog.h"
#include "tabvox/emulator.h"
#include "tabvox/request.h"

// The named widgets of the main form through which a conversion is prepared.
struct Converter_panel {
  QComboBox* combobox_from;
  QComboBox* combobox_to;
  QRadioButton* radio_static;
  QRadioButton* radio_relative;
  QLabel* label_static;
  QLabel* label_relative;
  QListWidget* info;  // explains the chosen output style
  QLineEdit* filename_load;
  QLabel* detection;  // which profile the table looks made for
  QLineEdit* filename_save;
  QPushButton* browse_1;
  QPushButton* browse_2;
  QPushButton* convert;
  QLabel* status;  // one short line on what the window did not take
  Kept_tables* tables;  // the tables in filename_load, each read once for its detection and its conversion
};

// The profile of `emulator_list` a picker has selected; nullptr when nothing is, or "Any emulator".
Emulator* selected_profile(const QComboBox* picker);

// The source and target a conversion is asked for, "Any emulator" among them; none while nothing
// is selected. The source says whether the user chose it, or the window kept it for them.
std::optional<tabvox::Source> chosen_source(const Converter_panel& panel);
std::optional<tabvox::Target> chosen_target(const Converter_panel& panel);

// The choices the panel holds now, as the Convert command takes them.
Convert_request panel_request(const Converter_panel& panel);

// Selects `source` in the source picker, as a choice by hand does, and says the user chose it.
void choose_source(const Converter_panel& panel, const Emulator* source);


// Hides the output-style chooser, fills the source picker, connects the panel's own handlers and
// restores the choices remembered from the last run.
void wire_panel(const Converter_panel& panel);

// Reads the user's profiles file again (load_profiles) and refills the pickers from the new
// `emulator_list`, keeping the chosen source and target when they are still there. Returns what
// was wrong with the file, or an empty text.
QString reload_profiles(const Converter_panel& panel);

// Opens a file dialog whose chosen path goes into `edit_box`; `must_exist` for opening tables (one
// or several), not for naming one to save. Returns the dialog, already shown.
Table_file_dialog* showLoadFileWindow(const std::string& title, const std::string& confirm, QLineEdit* edit_box,
                                      bool must_exist);
