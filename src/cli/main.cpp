#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "arguments.h"
#include "conversion.h"
#include "detection_report.h"
#include "profile_rows.h"
#include "tabvox/path_text.h"
#include "tabvox/profiles_file.h"

namespace {

using namespace tabvox::cli;

// A pattern that matched no file is said before the inputs are read, and fails the command as a
// missing input does.
void say_unmatched(const Command& command) {
  for (const std::string& pattern : command.unmatched) {
    std::cerr << "tabvox-convert: " << tabvox::text_for_display(pattern) << ": no file matches it\n";
  }
}

int run_command(const Command& command) {
  switch (command.action) {
    case Command::list:
      print_profile_rows(*command.profiles, std::cout);
      return exit_converted;
    case Command::print_profiles:
      std::cout << tabvox::profiles_file_text(command.profiles->all());
      return exit_converted;
    case Command::detect:
      return detect_inputs(command.request.inputs, *command.profiles, std::cout, std::cerr);
    case Command::convert:
      return convert_inputs(command, std::cout, std::cerr);
    case Command::finish:
      break;
  }
  return command.exit_status;
}

int run(int argc, const char* const* argv) {
  const Command command = parse_arguments(argc, argv, std::cout, std::cerr);
  say_unmatched(command);
  const int status = run_command(command);
  return command.unmatched.empty() || status != exit_converted ? status : exit_input_failed;
}

// What was printed must have arrived: a full disk or a closed pipe is a failure, not a success.
int checked(int status) {
  if (std::cout.flush()) return status;
  std::cerr << "tabvox-convert: the standard output could not be written\n";
  return status == exit_converted ? exit_input_failed : status;
}

}  // namespace

#ifdef _WIN32
// Windows hands narrow arguments over in the ANSI code page, which cannot hold every file name:
// the wide ones become UTF-8, the text the rest of the program speaks.
int wmain(int argc, wchar_t** wide_argv) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.push_back(tabvox::path_text(std::filesystem::path(wide_argv[i])));
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  return checked(run(argc, argv.data()));
}
#else
int main(int argc, char** argv) { return checked(run(argc, argv)); }
#endif
