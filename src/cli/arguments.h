#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tabvox/profile_list.h"
#include "tabvox/request.h"

namespace tabvox::cli {

// Exit statuses of tabvox-convert.
inline constexpr int exit_converted = 0;    // every input converted and saved (also --help, --version, --list)
inline constexpr int exit_input_failed = 1; // at least one input failed; the others were still converted
inline constexpr int exit_usage_error = 2;  // the command line itself was wrong; nothing was read or written

// What is printed about each input besides its result line.
enum class Report_form { none, text, json };

struct Command {
  enum Action { convert, list, print_profiles, detect, finish } action = finish;
  int exit_status = exit_converted;  // for finish: help, version or a usage error was already printed
  // For convert; for detect only its inputs. An existing file is replaced without a question,
  // unless --no-clobber leaves it alone.
  Request request;
  Report_form report = Report_form::none;
  // Every profile, built-in and from the profiles file; the request's profiles live in it.
  std::shared_ptr<const Profile_list> profiles;
  // Inputs with wildcards that matched no file (where the program expands them itself, Windows).
  std::vector<std::string> unmatched;
};

// Parses and checks the whole command line, whose words are UTF-8, and reads the profiles file.
// Help and version are printed to `out`, usage errors and a refused profiles file to `err`, and
// all come back as `finish` with the status to exit with.
Command parse_arguments(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tabvox::cli
