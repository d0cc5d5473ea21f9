#pragma once

#include <string>

// The folder the forms and the theme come from, ending in "/": "resources/" under the working
// directory, else the one beside the executable, else the installed one. When none exists the
// first is returned, so the failure names the path a user would check first.
std::string find_resource_folder();
