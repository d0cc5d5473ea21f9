#include <iostream>

#include "arguments.h"
#include "conversion.h"
#include "detection_report.h"
#include "profile_rows.h"
#include "profiles_file.h"

int main(int argc, char** argv) {
  using namespace tabvox::cli;
  const Command command = parse_arguments(argc, argv, std::cout, std::cerr);
  switch (command.action) {
    case Command::list:
      print_profile_rows(*command.profiles, std::cout);
      return exit_converted;
    case Command::print_profiles:
      std::cout << tabvox::profiles_file_text(command.profiles->all());
      return exit_converted;
    case Command::detect:
      return detect_inputs(command.request.inputs, command.profiles->all(), std::cout, std::cerr);
    case Command::convert:
      return convert_inputs(command.request, std::cout, std::cerr);
    case Command::finish:
      break;
  }
  return command.exit_status;
}
