#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tabvox/conversion_report.h"
#include "tabvox/detection.h"
#include "tabvox/emulator.h"
#include "tabvox/problem.h"

// What became of one input of a conversion request: the front ends show it, and decide nothing
// of their own from it.
namespace tabvox {

enum class Status : std::uint8_t {
  converted,      // saved (a dry run: it would be), or its bytes returned
  refused,        // not converted, since the result would not work; `refusal` says why
  failed,         // it could not be read, converted or saved; `problem` says why
  needs_nothing,  // the table works in every emulator as it is, so nothing was written
  declined,       // the user kept the file the output would have replaced
};

enum class Refusal : std::uint8_t {
  none,
  unclear_source,  // the source was to be found, or was not chosen now, and no one profile fits best
  other_source,    // a source not chosen now (remembered, or preselected for an earlier table), and the table fits another
  other_console,   // the profile the table fits emulates another console than the target
  misfit,          // most converted entries fall outside the source's console memory
};

struct Outcome {
  Status status = Status::failed;
  Refusal refusal = Refusal::none;
  std::filesystem::path input;
  // Where the table is saved, or would be; empty when its bytes are returned instead.
  std::filesystem::path output;
  // The profiles used, or that were to be: none for a source still to be found and for an any
  // target still to be resolved.
  Emulator* source = nullptr;
  Emulator* target = nullptr;
  std::optional<MODE> mode;  // none for an any target, which has no output style
  // What the table looks made for, when it was worked out; `source_detected` when the source is
  // its one best profile, found because none was named.
  std::optional<Detection> detection;
  bool source_detected = false;
  // What "Use <profile>" offers: the profiles the table fits, best first.
  std::vector<Emulator*> offers;
  std::optional<Problem> problem;
  // Empty when the table could not be read. It keeps the converted document, which its records
  // are read from.
  Report report;
  bool saved = false;     // the file at `output` holds the converted table
  bool replaced = false;  // a file was at `output` before, and the table replaced it (a dry run: would)
  std::string bytes;      // the converted table, for an output of bytes

  // The table was read, so its report and output are worth telling.
  bool read() const { return !problem || problem->stage != Stage::load; }
  // "Convert anyway" converts it with the source as it is.
  bool forceable() const {
    return status == Status::refused && source != nullptr && refusal != Refusal::other_console;
  }
};

}  // namespace tabvox
