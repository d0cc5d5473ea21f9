#include <iostream>

#include "arguments.h"
#include "conversion.h"
#include "profile_keys.h"

int main(int argc, char** argv) {
  using namespace tabvox::cli;
  const Command command = parse_arguments(argc, argv, std::cout, std::cerr);
  switch (command.action) {
    case Command::list:
      print_profiles(std::cout);
      return exit_converted;
    case Command::convert:
      return convert_inputs(command.request, std::cout, std::cerr);
    case Command::finish:
      break;
  }
  return command.exit_status;
}
