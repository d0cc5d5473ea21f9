/*
 * Builds inputs and runs steps for the robustness tests. table_with wraps entry text in a cheat
 * table document, and convert_to_epsxe_170 converts a file between two fixed emulator profiles
 * through convert_path. On Windows, Other_program_holding starts a helper program from the suite's
 * folder and waits until the helper reports over a pipe that it holds the file; its destructor
 * then waits for the helper to end. Elsewhere, exit_status_in_child runs a step in a forked child
 * and returns that child's exit status.
 */
#include "robustness_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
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
  // Both emulator objects are owned here and live only for this call, and convert_path receives
  // raw pointers to them.
  const std::unique_ptr<Emulator> source(Emulator::get_instance(EPSXE_205));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(EPSXE_170));
  // The braces fill Choice in field order: source, target, STATIC as the mode, and force; dry_run
  // stays false.
  return convert_path({source.get(), target.get(), STATIC, force}, input, output);
}

#ifdef _WIN32
Other_program_holding::Other_program_holding(const fs::path& path, int milliseconds, bool alone) {
  wchar_t suite[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, suite, MAX_PATH);
  // The helper is looked for beside the running suite, because replace_filename swaps only the
  // executable's own name.
  const fs::path program = fs::path(std::wstring(suite, length)).replace_filename(L"hold_file.exe");
  // The quotes keep spaces in either path from splitting the command line; the helper receives the
  // path, the milliseconds and, optionally, the word alone.
  std::wstring command = L"\"" + program.wstring() + L"\" \"" + fs::absolute(path).wstring() + L"\" " +
                         std::to_wstring(milliseconds) + (alone ? L" alone" : L"");
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reading = nullptr, writing = nullptr;
  // Both pipe ends are created inheritable, so the reading end's inherit flag is cleared next and
  // only the writing end reaches the child, as its standard output.
  if (!::CreatePipe(&reading, &writing, &inherited, 0)) throw std::runtime_error("no pipe for hold_file.exe");
  ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writing;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  // The command buffer is passed as non-const data because CreateProcessW may write into it.
  const bool ran = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                    &startup, &started) != 0;
  ::CloseHandle(writing);
  char said[4] = {};
  DWORD read = 0;
  // The helper reports that it holds the file by writing four bytes. Because the parent has
  // already closed its copy of the writing end, a helper that ends without writing makes the read
  // fail or come up short, which counts as not held.
  const bool held = ran && ::ReadFile(reading, said, sizeof said, &read, nullptr) && read == sizeof said;
  ::CloseHandle(reading);
  if (!ran) throw std::runtime_error("hold_file.exe did not start");
  ::CloseHandle(started.hThread);
  process_ = started.hProcess;
  // The destructor does not run when a constructor throws, so the process handle is waited on and
  // closed here first.
  if (!held) {
    ::WaitForSingleObject(started.hProcess, INFINITE);
    ::CloseHandle(started.hProcess);
    throw std::runtime_error("hold_file.exe could not open " + path.string());
  }
}

Other_program_holding::~Other_program_holding() {
  ::WaitForSingleObject(static_cast<HANDLE>(process_), INFINITE);
  ::CloseHandle(static_cast<HANDLE>(process_));
}
#else
int exit_status_in_child(const std::function<int()>& step) {
  const pid_t child = ::fork();
  // _exit ends the child with the step's result and skips the parent's atexit handlers. Only the
  // low eight bits survive as the status, so a step returning 256 reads as 0.
  if (child == 0) ::_exit(step());
  int status = 0;
  // A failed fork, a failed wait or a child ended by a signal all yield -1.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

}  // namespace tabvox::testing
