#pragma once

#include <QMenuBar>

#include "converter_panel.h"

// The Emulators menu: "Edit Profiles File…" opens the user's profiles file in the desktop's
// editor, writing a commented one first when there is none; "Reload Profiles" reads it again and
// refills the pickers of `panel`. What goes wrong is told in a message box over `window`.
void add_profiles_menu(QMenuBar* menu_bar, const Converter_panel& panel, QWidget* window);
