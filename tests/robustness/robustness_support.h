#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door_run.h"
#include "tabvox/emulator.h"
#include "temp_folder.h"

namespace tabvox::testing {

// A cheat table whose CheatEntries hold `entries`, written for ePSXe 2.0.5.
std::string table_with(const std::string& entries);

// The conversion every test here uses: ePSXe 2.0.5 to ePSXe 1.7.0, static addresses, so that
// "00D12120" (raw code 100) becomes "94C120".
Outcome convert_to_epsxe_170(const std::filesystem::path& input, const std::filesystem::path& output,
                             bool force = false);
inline constexpr const char* epsxe_205_address = "00D12120";
inline constexpr const char* epsxe_170_address = "94C120";

#ifdef _WIN32
// Another program (hold_file.exe, beside this suite) that has the file at `path` open, shared
// with readers only (or with nobody: `alone`), from before the constructor returns until
// `milliseconds` later; the destructor waits for it to end.
class Other_program_holding {
 public:
  Other_program_holding(const std::filesystem::path& path, int milliseconds, bool alone = false);
  ~Other_program_holding();
  Other_program_holding(const Other_program_holding&) = delete;
  Other_program_holding& operator=(const Other_program_holding&) = delete;

 private:
  void* process_ = nullptr;
};
#else
// Runs `step` in a forked child, so that resource limits or a dropped identity stay there, and
// returns the child's exit status (-1 when it did not exit normally).
int exit_status_in_child(const std::function<int()>& step);
#endif

}  // namespace tabvox::testing
