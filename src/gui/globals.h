#pragma once

#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "tabvox/emulator.h"

// Process-wide state of the window, shared by its handlers.
extern std::vector<Emulator*> emulator_list;  // every profile offered, owned by the window's list
extern std::string file;                      // the form file loaded last
extern std::string RESOURCE_FOLDER;           // where the forms and the theme are read from, ending in "/"
extern QPointer<QWidget> main_window;         // the window the modal windows and message boxes belong to
