/*
 * Runs the built tabvox-convert as a child process and builds the tables the tests feed it.
 * run_converter starts the program with posix_spawn in a given folder, sends its standard output
 * and error to files, waits for it to end and reads those files back. table_with_addresses writes
 * a minimal Cheat Engine table whose line numbers the tests rely on.
 */
#include "cli_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace cli_test {

Run_result run_converter(const std::vector<std::string>& arguments, const fs::path& cwd,
                         const fs::path& standard_output) {
  Temp_folder capture;
  // Standard output goes to a file in the capture folder unless the caller names a path, such as
  // /dev/full.
  const std::string out_path = (standard_output.empty() ? capture.path() / "stdout" : standard_output).string();
  const std::string err_path = (capture.path() / "stderr").string();

  std::vector<std::string> words{TABVOX_CONVERT};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers point into words, which must stay alive and unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Changes the folder in the child only; the test process keeps its own.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t child = 0;
  // environ passes the test's current environment, including variables a test has just set.
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error(std::string("cannot start ") + TABVOX_CONVERT);

  int wait_status = 0;
  // Retried until waitpid succeeds, for instance after an interruption by a signal.
  while (waitpid(child, &wait_status, 0) < 0) {
  }
  Run_result run;
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.out = standard_output.empty() ? read_file(out_path) : std::string();
  run.err = read_file(err_path);
  return run;
}

std::string sample_table() { return read_file(TABVOX_SAMPLE); }

std::string table_with_addresses(const std::vector<std::string>& addresses) {
  std::string table = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CheatTable CheatEngineTableVersion=\"45\">\n"
                      "  <CheatEntries>\n";
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    table += "    <CheatEntry>\n      <ID>" + std::to_string(i) + "</ID>\n      <Description>\"Entry " +
             std::to_string(i) + "\"</Description>\n      <VariableType>4 Bytes</VariableType>\n      <Address>" +
             addresses[i] + "</Address>\n    </CheatEntry>\n";
  }
  return table + "  </CheatEntries>\n</CheatTable>\n";
}

}  // namespace cli_test
