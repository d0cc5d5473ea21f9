#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "tabvox/request.h"

// The choices of one conversion as the converter panel holds them when Convert is pressed.
struct Convert_request {
  std::optional<tabvox::Source> source;  // none: nothing selected
  std::optional<tabvox::Target> target;
  bool style_needed = false;  // the target takes either output style, so one must be chosen
  std::optional<MODE> mode;   // the chosen output style, if any
  QStringList tables;         // the tables to convert: several are each saved under their derived name
  QString save_file;          // where to save one table, relative to its folder; empty: the derived name
  bool save_confirmed = false;  // save_file was picked in the save dialog, which asked before replacing it
};
