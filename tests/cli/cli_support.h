#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace cli_test {

namespace fs = std::filesystem;

struct Run_result {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs tabvox-convert with `arguments` in the folder `cwd`, standard input closed, and waits.
// Standard output is captured, or goes to `standard_output` when one is given.
Run_result run_converter(const std::vector<std::string>& arguments, const fs::path& cwd,
                         const fs::path& standard_output = {});

using tabvox::testing::names_in;
using tabvox::testing::read_file;
using tabvox::testing::Temp_folder;
using tabvox::testing::write_file;

// The bundled sample table (ePSXe 2.0.5: plain, module-relative, grouped and pointer entries).
std::string sample_table();

// A small table whose entries hold the given Address texts, one entry each, named "Entry <n>".
std::string table_with_addresses(const std::vector<std::string>& addresses);

}  // namespace cli_test
