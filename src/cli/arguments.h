#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "emulator.h"

namespace tabvox::cli {

// Exit statuses of tabvox-convert.
inline constexpr int exit_converted = 0;    // every input converted and saved (also --help, --version, --list)
inline constexpr int exit_input_failed = 1; // at least one input failed; the others were still converted
inline constexpr int exit_usage_error = 2;  // the command line itself was wrong; nothing was read or written

struct Conversion_request {
  EMU_ID from{};
  EMU_ID to{};
  MODE mode = RELATIVE;  // always RELATIVE for a relative-address target
  std::filesystem::path output;  // empty: each output path is derived from its input
  std::vector<std::filesystem::path> inputs;
};

struct Command {
  enum Action { convert, list, finish } action = finish;
  int exit_status = exit_converted;  // for finish: help, version or a usage error was already printed
  Conversion_request request;
};

// Parses and checks the whole command line, whose words are UTF-8. Help and version are printed to `out`, usage errors
// to `err`, and both come back as `finish` with the status to exit with.
Command parse_arguments(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tabvox::cli
