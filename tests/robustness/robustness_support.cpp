#include "robustness_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tabvox::testing {

namespace fs = std::filesystem;

std::string table_with(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CheatTable CheatEngineTableVersion=\"45\">\n  <CheatEntries>\n" +
         entries + "\n  </CheatEntries>\n</CheatTable>\n";
}

Job_result convert_to_epsxe_170(const fs::path& input, const fs::path& output) {
  const std::unique_ptr<Emulator> source(Emulator::get_instance(EPSXE_205));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(EPSXE_170));
  std::string save_file = output.string();
  return convert_file(source.get(), target.get(), STATIC, input.string(), save_file);
}

int exit_status_in_child(const std::function<int()>& step) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(step());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace tabvox::testing
