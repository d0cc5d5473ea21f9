#pragma once

#include <cstddef>

// Counts the heap held through operator new (which tinyxml2 and the core use for everything they
// keep), by usable block size, and the highest level it reached.
namespace heap_counter {

std::size_t current_bytes();
void reset_peak();  // the peak becomes the current level
std::size_t peak_bytes();

// Runs `work` and returns the highest heap level it reached above the level it started at.
template <typename Work>
std::size_t peak_during(Work&& work) {
  const std::size_t start = current_bytes();
  reset_peak();
  work();
  return peak_bytes() - start;
}

}  // namespace heap_counter
