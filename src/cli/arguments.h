#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "profiles/profile_list.h"

namespace tabvox::cli {

// Exit statuses of tabvox-convert.
inline constexpr int exit_converted = 0;    // every input converted and saved (also --help, --version, --list)
inline constexpr int exit_input_failed = 1; // at least one input failed; the others were still converted
inline constexpr int exit_usage_error = 2;  // the command line itself was wrong; nothing was read or written

// What is printed about each input besides its result line.
enum class Report_form { none, text, json };

struct Conversion_request {
  Emulator* from = nullptr;  // nullptr for --from auto: each input's source is detected among `candidates`
  Emulator* to = nullptr;    // nullptr only for --from auto --to any: see `any_targets`
  // --from auto --to any: each input's target is the any-profile of its detected source's console.
  const Profile_list* any_targets = nullptr;
  // Every profile (and the any-profile of the target's console): an automatic source is one of
  // them, and a table that does not fit its source is told which of them it fits.
  std::vector<Emulator*> candidates;
  MODE mode = RELATIVE;  // always RELATIVE for a relative-address target and for any
  std::filesystem::path output;  // empty: each output path is derived from its input
  std::vector<std::filesystem::path> inputs;
  bool dry_run = false;  // check and report everything, write nothing
  bool force = false;    // convert a table that does not fit its source all the same
  Report_form report = Report_form::none;
};

struct Command {
  enum Action { convert, list, print_profiles, detect, finish } action = finish;
  int exit_status = exit_converted;  // for finish: help, version or a usage error was already printed
  Conversion_request request;        // for detect: only the inputs
  // Every profile, built-in and from the profiles file; the request's profiles live in it.
  std::shared_ptr<const Profile_list> profiles;
};

// Parses and checks the whole command line, whose words are UTF-8, and reads the profiles file.
// Help and version are printed to `out`, usage errors and a refused profiles file to `err`, and
// all come back as `finish` with the status to exit with.
Command parse_arguments(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tabvox::cli
