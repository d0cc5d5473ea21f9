#pragma once

#include <string>

#include "tabvox/detection.h"
#include "tabvox/emulator.h"
#include "tabvox/problem.h"
#include "tabvox/request.h"

// The words every front end shows for an outcome; each adds only its own framing.
namespace tabvox {

inline constexpr const char* open_failure_text = "enable to open the file\n";
inline constexpr const char* success_text = "The file has been converted Successfully\nSaved to: ";
// What follows the success text after a conversion to any.
inline constexpr const char* any_success_note = "In the memory editor, tick \"Find console memory\" first.";

// The problem on one line: "<file>: <what>", the file named as path_for_display shows it.
std::string problem_text(const Problem& problem);

// How a choice or a line names a profile: "ePSXe 1.7.0", "Any emulator" for an any-profile.
std::string short_label(const Emulator& profile);

// "epsxe170 (6 of 6 entries)", "one of epsxe190, epsxe180 (6 of 6 entries)" or
// "no emulator profile fits".
std::string detection_text(const Detection& detection);

// What the line under a chosen table says: "Looks made for ePSXe 1.7.0 (6 of 6 entries)", "Could
// be ePSXe 1.9.0, 1.8.0 or 1.7.0" or "Fits none of the emulator profiles", and, when the source
// chosen so far (Source::detected(): none yet) scores clearly lower than the best, "; ePSXe 2.0.5
// fits only 2" or "; ePSXe 2.0.5 fits none".
std::string detection_line(const Detection& detection, const Source& source);

}  // namespace tabvox
