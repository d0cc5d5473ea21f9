#pragma once

#include <string>
#include <vector>

#include "tabvox/conversion_report.h"
#include "tabvox/detection.h"
#include "tabvox/emulator.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace tabvox {

// Which of `profiles` the table looks made for.
Detection detect_emulator(tinyxml2::XMLDocument& document, const std::vector<Emulator*>& profiles);

// The keys of the best profiles, in list order: "epsxe190, epsxe180".
std::string best_keys(const Detection& detection);

// The same detection from the texts a conversion read before it changed them.
Detection detect_emulator(const Report& report, const std::vector<Emulator*>& profiles);

}  // namespace tabvox
