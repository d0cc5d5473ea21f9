#pragma once

#include <optional>

#include <QString>

#include "tabvox/request.h"

// The choices of one conversion as the converter panel holds them when Convert is pressed.
struct Convert_request {
  std::optional<tabvox::Source> source;  // none: nothing selected
  std::optional<tabvox::Target> target;
  bool style_needed = false;  // the target takes either output style, so one must be chosen
  std::optional<MODE> mode;   // the chosen output style, if any
  QString load_file;          // the table to convert
  QString save_file;          // where to save it, relative to the input's folder; empty: the derived name
  bool save_confirmed = false;  // save_file was picked in the save dialog, which asked before replacing it
};
