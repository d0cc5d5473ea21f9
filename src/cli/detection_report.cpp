/*
 * Prints the --detect verdict for each input and folds every verdict into one exit status. An
 * input that cannot be loaded is named on err and gives no line on out. An input that loads but
 * has no single best profile is still printed, yet it fails the status.
 */
#include "detection_report.h"

#include "arguments.h"
#include "tabvox/outcome_text.h"
#include "tabvox/path_text.h"

namespace tabvox::cli {

int detect_inputs(const std::vector<Input>& inputs, const Profile_list& profiles, std::ostream& out, std::ostream& err) {
  bool all_single = true;
  for (const Input& input : inputs) {
    const Table_detection table = detect(input, profiles);
    if (table.problem) {
      err << "tabvox-convert: " << problem_text(*table.problem) << '\n';
      all_single = false;
      continue;
    }
    out << path_for_display(input.path) << ": " << detection_text(table.detection) << '\n';
    all_single = all_single && table.only_fit != nullptr;
  }
  return all_single ? exit_converted : exit_input_failed;
}

}  // namespace tabvox::cli
