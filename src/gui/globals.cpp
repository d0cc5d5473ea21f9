#include "globals.h"

std::vector<Emulator*> emulator_list;
std::string load_file;
std::string save_file;
std::string file;
std::string RESOURCE_FOLDER = "resources/";
QPointer<QWidget> main_window;
