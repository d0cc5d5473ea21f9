// Writes the benchmarks' generated table to a file, for measuring other front ends on it
// (bench/web_bench.py):   tabvox-generate-table ENTRIES OUTPUT
#include <charconv>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iostream>

#include "table_generator.h"

int main(int argc, char** argv) {
  std::size_t entries = 0;
  const char* end = argc == 3 ? argv[1] + std::strlen(argv[1]) : nullptr;
  if (argc != 3 || std::from_chars(argv[1], end, entries).ptr != end || entries == 0) {
    std::cerr << "usage: tabvox-generate-table ENTRIES OUTPUT\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << bench::generated_table(entries);
  if (!out.flush()) {
    std::cerr << "tabvox-generate-table: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
