#include "robustness_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tabvox::testing {

namespace fs = std::filesystem;

std::string table_with(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CheatTable CheatEngineTableVersion=\"45\">\n  <CheatEntries>\n" +
         entries + "\n  </CheatEntries>\n</CheatTable>\n";
}

Outcome convert_to_epsxe_170(const fs::path& input, const fs::path& output, bool force) {
  const std::unique_ptr<Emulator> source(Emulator::get_instance(EPSXE_205));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(EPSXE_170));
  return convert_path({source.get(), target.get(), STATIC, force}, input, output);
}

#ifndef _WIN32
int exit_status_in_child(const std::function<int()>& step) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(step());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

}  // namespace tabvox::testing
