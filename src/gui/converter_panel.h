#pragma once

#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "emulator.h"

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
  QLineEdit* filename_save;
  QPushButton* browse_1;
  QPushButton* browse_2;
  QPushButton* convert;
};

// The profile of `emulator_list` a picker has selected; nullptr when nothing is selected.
Emulator* selected_profile(const QComboBox* picker);

// Hides the output-style chooser, fills the source picker and connects every handler.
void wire_panel(const Converter_panel& panel);

// Opens a file dialog whose chosen path goes into `edit_box`; `must_exist` for opening a table,
// not for naming one to save.
void showLoadFileWindow(const std::string& title, const std::string& confirm, QLineEdit* edit_box,
                        bool must_exist);
