#include "detection_report.h"

#include <tinyxml2.h>

#include <new>

#include "arguments.h"
#include "table/table_file.h"
#include "text/path_text.h"

namespace tabvox::cli {

std::string detection_text(const Detection& detection) {
  if (detection.best.empty()) return "no emulator profile fits";
  std::string keys = best_keys(detection);
  if (detection.best.size() > 1) keys = "one of " + keys;
  return keys + " (" + std::to_string(detection.score) + " of " + std::to_string(detection.entries) + " entries)";
}

Table_detection detect_table(const std::filesystem::path& input, const std::vector<Emulator*>& profiles) {
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  Table_detection result;
  result.problem = load_table(document, input);
  try {
    if (result.problem.empty()) result.detection = detect_emulator(document, profiles);
  } catch (const std::bad_alloc&) {
    result.problem = "not enough memory to look at its entries";
  }
  return result;
}

int detect_inputs(const std::vector<std::filesystem::path>& inputs, const std::vector<Emulator*>& profiles, std::ostream& out,
                  std::ostream& err) {
  bool all_single = true;
  for (const std::filesystem::path& input : inputs) {
    const Table_detection table = detect_table(input, profiles);
    if (!table.problem.empty()) {
      err << "tabvox-convert: " << path_text(input) << ": " << table.problem << '\n';
      all_single = false;
      continue;
    }
    out << path_text(input) << ": " << detection_text(table.detection) << '\n';
    all_single = all_single && table.detection.best.size() == 1;
  }
  return all_single ? exit_converted : exit_input_failed;
}

}  // namespace tabvox::cli
