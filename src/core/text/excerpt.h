#pragma once

#include <string>
#include <string_view>

namespace tabvox {

// A text from the file as a message can show it: on one line, of a readable length, cut only
// between UTF-8 letters.
std::string excerpt(std::string_view text);

}  // namespace tabvox
