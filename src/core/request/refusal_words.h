#pragma once

#include <string>
#include <vector>

#include "tabvox/detection.h"
#include "tabvox/emulator.h"
#include "tabvox/request.h"

// Why the door refuses a source, in the words every front end shows.
namespace tabvox {

// "ePSXe 1.9.0, 1.8.0 or 1.7.0": a name is said once for the versions that follow it.
std::string names_of(const std::vector<Emulator*>& profiles);

// A source to be found that is not one profile: "not converted: it could be one of epsxe190,
// epsxe180 (6 of 6 entries)" or "not converted: no emulator profile fits".
std::string unclear_source_text(const Detection& detection);

// "not converted: it looks made for desmume (DeSmuME 0.9.11_x64), which emulates NDS, not PSX".
std::string other_console_text(const Emulator& found, const Emulator& target);

// A source the user did not choose now that the table does not clearly fit: "remembered ePSXe
// 2.0.5; the table fits DeSmuME 0.9.11_x64", or "...; the table could be ePSXe 1.9.0, 1.8.0 or 1.7.0".
std::string kept_source_text(Source::Origin origin, const Emulator& source, const Detection& detection);

// A table read as one for any emulator that has no entry for any: "not a table for any emulator;
// it looks made for ePSXe 1.7.0", "...; it could be ePSXe 1.9.0, 1.8.0 or 1.7.0" or "...; no
// emulator profile fits it".
std::string not_for_any_text(const Detection& detection);

}  // namespace tabvox
