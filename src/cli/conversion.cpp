#include "conversion.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "conversion_job.h"
#include "entry_error.h"
#include "path_text.h"

namespace tabvox::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* program = "tabvox-convert";

fs::path full_path(const fs::path& path) {
  std::error_code failed;
  const fs::path absolute = fs::absolute(path, failed);
  return failed ? path : absolute.lexically_normal();
}

// The job names the file it could not load or save first; a save failure is told as such.
std::string failure_of(const std::string& input, const Job_result& result) {
  if (result.problem.rfind(input + ": ", 0) == 0) return result.problem;
  return input + ": not saved: " + result.problem;
}

struct Outcome {
  bool saved = false;
  std::string text;   // the failure
  fs::path saved_to{};  // full path
};

Outcome convert_one(Emulator* source, Emulator* target, MODE mode, const fs::path& input_path, fs::path output) {
  const std::string input = path_text(input_path);
  try {
    const Job_result result = tabvox::convert_file(source, target, mode, input_path, output);
    if (!result.saved) return {false, failure_of(input, result)};
    return {true, {}, full_path(output)};
  } catch (const tabvox::Entry_error& e) {
    return {false, input + ": " + e.what()};
  } catch (const std::string& e) {
    return {false, input + ": " + e};
  } catch (const std::exception& e) {
    return {false, input + ": " + e.what()};
  } catch (...) {
    return {false, input + ": unexpected failure"};
  }
}

}  // namespace

int convert_inputs(const Conversion_request& request, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<Emulator> source(Emulator::get_instance(request.from));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(request.to));

  bool all_saved = true;
  // Full paths written so far: no input overwrites another's output ("a.ct", "a.cta"), and no
  // input is read after an earlier one replaced it ("a.ct", "a_converted.ct").
  std::set<fs::path> written;
  for (const fs::path& input : request.inputs) {
    const fs::path output = request.output.empty() ? tabvox::derived_save_path(input) : request.output;
    Outcome outcome;
    if (written.count(full_path(output)) != 0) {
      outcome = {false, path_text(input) + ": not converted: its output " + path_text(output) +
                            " was already written for an earlier input"};
    } else if (written.count(full_path(input)) != 0) {
      outcome = {false, path_text(input) + ": not converted: it was replaced by the output of an earlier input"};
    } else {
      outcome = convert_one(source.get(), target.get(), request.mode, input, output);
    }
    if (outcome.saved) {
      written.insert(outcome.saved_to);
      out << path_text(input) << ": saved to " << path_text(outcome.saved_to) << '\n';
    } else {
      all_saved = false;
      err << program << ": " << outcome.text << '\n';
    }
  }
  return all_saved ? exit_converted : exit_input_failed;
}

}  // namespace tabvox::cli
