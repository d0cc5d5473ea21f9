/*
 * Defines the shared window state; the resource folder resolves against the working directory.
 */
#include "globals.h"

std::vector<Emulator*> emulator_list;
std::string file;
std::string RESOURCE_FOLDER = "resources/";
QPointer<QWidget> main_window;
