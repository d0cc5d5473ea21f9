#include "tabvox/request.h"

#include <tinyxml2.h>

#include <cassert>
#include <exception>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "any/any_emulator.h"
#include "convert/any_refresh.h"
#include "convert/conversion_job.h"
#include "detect/detection.h"
#include "file/file_system.h"
#include "request/held_table.h"
#include "request/refusal_words.h"
#include "table/loaded_table.h"
#include "table/table_bytes.h"
#include "table/table_file.h"
#include "tabvox/path_text.h"
#include "tabvox/profile_list.h"

namespace tabvox {

namespace {

namespace fs = std::filesystem;

// The profiles a table's source is detected among for a file: every profile and the any-profile
// of the target's console, or every profile alone for an any target. A table chosen before is
// detected once, among the list the front end showed its detection for.
std::vector<Emulator*> candidates_for(const Request& request) {
  if (request.target.kind == Target::Kind::any) return request.profiles->all();
  return request.profiles->detection_candidates(request.target.profile);
}

std::size_t file_name_start(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

bool same_profile(const Emulator& one, const Emulator& other) {
  return &one == &other || (is_any_profile(one) && is_any_profile(other));
}

fs::path output_of(const Request& request, const Input& input) {
  switch (request.output.kind) {
    case Output::Kind::derived:
      return derived_output_path(input.path);
    case Output::Kind::path:
      return request.output.path;
    case Output::Kind::bytes:
      break;
  }
  return {};
}

// What is known of an input before anything is read: where it goes and the profiles named.
Outcome planned(const Request& request, const Input& input) {
  Outcome outcome;
  outcome.input = input.path;
  outcome.output = output_of(request, input);
  const Profile_list& profiles = *request.profiles;
  if (request.source.kind == Source::Kind::profile) outcome.source = request.source.profile;
  if (request.target.kind == Target::Kind::profile) outcome.target = request.target.profile;
  // The any-profile is that of the console on the other side; any to any refreshes a table for
  // any emulator, whose console its finder entry names (see refreshed).
  if (request.source.kind == Source::Kind::any && outcome.target != nullptr) {
    outcome.source = profiles.any_for(outcome.target->get_console_name());
  }
  if (request.target.kind == Target::Kind::any && outcome.source != nullptr) {
    outcome.target = profiles.any_for(outcome.source->get_console_name());
  }
  if (request.target.kind != Target::Kind::any) outcome.mode = request.mode;
  return outcome;
}

void fail(Outcome& outcome, Stage stage, const fs::path& file, std::string what) {
  outcome.status = Status::failed;
  outcome.problem = Problem{stage, file, std::nullopt, {}, std::move(what)};
}

void refuse(Outcome& outcome, Refusal why, Stage stage, std::string what) {
  outcome.status = Status::refused;
  outcome.refusal = why;
  outcome.problem = Problem{stage, outcome.input, std::nullopt, {}, std::move(what)};
}

// What "Use <profile>" offers: the profiles the table fits. The any-profiles all fit alike, so
// the one of the target's console stands for them, but not for a target that is one itself.
std::vector<Emulator*> offers_of(const Request& request, const Detection& detection, const Emulator* target,
                                 const Emulator* except) {
  std::vector<Emulator*> offers;
  for (Emulator* fitting : detection.best) {
    if (is_any_profile(*fitting)) {
      if (target == nullptr || is_any_profile(*target)) continue;
      fitting = request.profiles->any_for(target->get_console_name());
    }
    if (fitting != except) offers.push_back(fitting);
  }
  return offers;
}

const Detection& detection_of(const Request& request, Chosen_table::Held* held, Loaded_table& table,
                              std::optional<Detection>& worked_out) {
  if (held != nullptr) return held->detection_among(request.profiles->detection_candidates());
  worked_out = detect_emulator(table.document(), candidates_for(request));
  return *worked_out;
}

// Settles the source the table is converted from: the one best profile for a source to be found,
// and a source the user did not choose now only when the table fits no other better. False, with
// the refusal in `outcome`, when there is none to convert from.
bool settle_source(const Request& request, Chosen_table::Held* held, Loaded_table& table, Outcome& outcome) {
  const Source& source = request.source;
  const bool kept = source.kind != Source::Kind::detect && source.origin != Source::Origin::chosen;
  if (source.kind != Source::Kind::detect && (!kept || request.force)) return true;
  std::optional<Detection> worked_out;
  const Detection& detection = detection_of(request, held, table, worked_out);
  outcome.detection = detection;
  const std::size_t best = detection.best.size();
  if (kept) {
    if (best == 0 || (best == 1 && same_profile(*detection.best.front(), *outcome.source))) return true;
    refuse(outcome, best == 1 ? Refusal::other_source : Refusal::unclear_source, Stage::check,
           kept_source_text(source.origin, *outcome.source, detection));
    outcome.offers = offers_of(request, detection, outcome.target, nullptr);
    return false;
  }
  if (best != 1) {
    refuse(outcome, Refusal::unclear_source, Stage::convert, unclear_source_text(detection));
    outcome.offers = offers_of(request, detection, outcome.target, nullptr);
    return false;
  }
  Emulator* found = detection.best.front();
  if (outcome.target != nullptr && !found->same_console(*outcome.target)) {
    refuse(outcome, Refusal::other_console, Stage::convert, other_console_text(*found, *outcome.target));
    outcome.offers = {found};
    return false;
  }
  outcome.source = found;
  outcome.source_detected = true;
  if (outcome.target == nullptr) outcome.target = request.profiles->any_for(found->get_console_name());
  return true;
}

// A table read as one for any emulator must be one: with no entry based on consoleRAM, it gets a
// single refusal naming what it looks made for, instead of a failure for every entry. False, with
// the refusal in `outcome`, for such a table.
bool reads_as_any(const Request& request, Chosen_table::Held* held, Loaded_table& table, Outcome& outcome) {
  if (request.source.kind != Source::Kind::any || request.force) return true;
  std::optional<Detection> worked_out;
  const Detection& detection = outcome.detection ? *outcome.detection : detection_of(request, held, table, worked_out);
  bool any_scores = false;
  for (std::size_t i = 0; i < detection.candidates.size() && i < detection.scores.size(); ++i) {
    any_scores = any_scores || (is_any_profile(*detection.candidates[i]) && detection.scores[i] > 0);
  }
  if (any_scores || detection.entries == 0) return true;
  outcome.detection = detection;
  refuse(outcome, Refusal::other_source, Stage::check, not_for_any_text(detection));
  outcome.offers = offers_of(request, detection, outcome.target, nullptr);
  return false;
}

bool same_file(const fs::path& one, const fs::path& other) {
  const auto first = file_system::file_identity(one);
  const auto second = file_system::file_identity(other);
  return first && second && !(*first < *second) && !(*second < *first);
}

// Saves the converted table where the outcome says, asking first before a file there is replaced;
// for an output of bytes, hands the bytes over instead.
void save(const Request& request, Loaded_table& table, Outcome& outcome) {
  if (request.output.kind == Output::Kind::bytes) {
    outcome.bytes = print_table(table.document());
    outcome.status = Status::converted;
    return;
  }
  std::error_code ignored;
  const bool exists = fs::is_regular_file(outcome.output, ignored);
  // Asked in a dry run too, which says what a real run would do.
  if (exists && request.may_replace && !request.may_replace({outcome.output, same_file(outcome.output, outcome.input)})) {
    outcome.status = Status::declined;
    return;
  }
  std::string problem =
      request.dry_run ? dry_save_refusal(outcome.output) : save_table(table.document(), outcome.output);
  if (!problem.empty()) return fail(outcome, Stage::save, outcome.output, std::move(problem));
  outcome.status = Status::converted;
  outcome.saved = !request.dry_run;
  outcome.replaced = exists;
}

bool refreshes(const Request& request) {
  return request.source.kind == Source::Kind::any && request.target.kind == Target::Kind::any;
}

// Any to any: the table's finder entry is replaced by today's, with the any-profile of the console
// it names as both source and target. False, with the problem in `outcome`, for a table that is
// not one for any emulator.
bool refreshed(const Request& request, const Loaded_table& table, Outcome& outcome) {
  Refresh_profile refresh = refresh_profile(table, *request.profiles);
  if (refresh.problem) {
    outcome.status = Status::failed;
    outcome.problem = std::move(refresh.problem);
    return false;
  }
  outcome.source = outcome.target = refresh.profile;
  return true;
}

// Reads, settles the source, converts, checks the fit and saves one input.
void convert_input(const Request& request, const Input& input, Outcome& outcome) {
  Chosen_table::Held* held = input.table != nullptr ? &input.table->held() : nullptr;
  std::optional<Loaded_table> read;
  if (held == nullptr) read = Loaded_table::from_file(input.path);
  Loaded_table& table = held != nullptr ? held->table : *read;
  assert(!table.converted());
  if (!table.loaded()) return fail(outcome, Stage::load, input.path, table.problem());
  if (refreshes(request) ? !refreshed(request, table, outcome) : !settle_source(request, held, table, outcome)) return;
  if (!refreshes(request) && !reads_as_any(request, held, table, outcome)) return;

  // The detection worked out for the source is the one the refusal of a misfit names.
  Fit_check check{request.force, held != nullptr ? &held->detection : &outcome.detection, candidates_for(request)};
  Conversion conversion = convert_loaded(table, outcome.source, outcome.target, request.mode, check);
  outcome.report = std::move(conversion.report);
  if (conversion.problem && conversion.problem->stage == Stage::check) {
    refuse(outcome, Refusal::misfit, Stage::check, std::move(conversion.problem->what));
    if (conversion.detection) outcome.offers = offers_of(request, *conversion.detection, outcome.target, outcome.source);
    outcome.detection = std::move(conversion.detection);
    return;
  }
  if (conversion.problem) {
    outcome.status = Status::failed;
    outcome.problem = std::move(conversion.problem);
    return;
  }
  save(request, table, outcome);
}

// Exceptions stop here: what the library or the system raised becomes the outcome's problem.
void convert_guarded(const Request& request, const Input& input, Outcome& outcome) {
  try {
    convert_input(request, input, outcome);
  } catch (const std::bad_alloc&) {
    outcome.report = {};
    fail(outcome, Stage::convert, input.path, "not enough memory to convert it");
  } catch (const std::exception& e) {
    outcome.report = {};
    fail(outcome, Stage::convert, input.path, e.what());
  }
}

// For each input, the later input whose file its output is, when there is one: converted in turn,
// it would replace that input before it is read ("a.ct a_converted.ct"). Told apart as files, so
// that links and letter case hide no pair; an input that is its own output alone is none.
std::vector<std::optional<std::size_t>> later_inputs_replaced(const Request& request, const std::vector<Outcome>& plan) {
  std::map<file_system::File_identity, std::size_t> last_reader;  // each input's file, by the last input that reads it
  for (std::size_t i = 0; i < request.inputs.size(); ++i) {
    if (const auto identity = file_system::file_identity(request.inputs[i].path)) last_reader[*identity] = i;
  }
  std::vector<std::optional<std::size_t>> replaced(plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const auto identity = plan[i].output.empty() ? std::nullopt : file_system::file_identity(plan[i].output);
    const auto reader = identity ? last_reader.find(*identity) : last_reader.end();
    if (reader != last_reader.end() && reader->second > i) replaced[i] = reader->second;
  }
  return replaced;
}

}  // namespace

void run(const Request& request, const std::function<void(Outcome&&)>& take) {
  // Every input and every output is known before anything is written: an input whose output is
  // a later input is refused up front, in a dry run as in a real one.
  std::vector<Outcome> plan;
  for (const Input& input : request.inputs) plan.push_back(planned(request, input));
  const std::vector<std::optional<std::size_t>> replaced_later = later_inputs_replaced(request, plan);

  // The files written so far: no input overwrites another's output ("a.ct", "a.cta", also by
  // way of a folder link). A dry run writes nothing, so it has nothing to guard.
  std::set<file_system::File_identity> written;
  const auto was_written = [&written](const fs::path& path) {
    const auto identity = file_system::file_identity(path);
    return identity && written.count(*identity) != 0;
  };
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const Input& input = request.inputs[i];
    Outcome& outcome = plan[i];
    if (request.output.kind == Output::Kind::derived && file_system::is_system_path(input.path)) {
      fail(outcome, Stage::load, input.path, "not converted: an input under /dev or /proc needs -o OUTPUT");
    } else if (replaced_later[i]) {
      fail(outcome, Stage::save, outcome.output,
           "it is also the input " + path_for_display(request.inputs[*replaced_later[i]].path) +
               ", given later: it would replace that table before it is read");
    } else if (!outcome.output.empty() && was_written(outcome.output)) {
      fail(outcome, Stage::save, outcome.output, "it was already written for an earlier input");
    } else {
      convert_guarded(request, input, outcome);
    }
    if (outcome.saved) {
      if (const auto identity = file_system::file_identity(outcome.output)) written.insert(*identity);
    }
    take(std::move(outcome));
  }
}

Outcome run_one(const Request& request) {
  assert(request.inputs.size() == 1);
  Outcome outcome;
  run(request, [&outcome](Outcome&& one) { outcome = std::move(one); });
  return outcome;
}

std::filesystem::path derived_output_path(const std::filesystem::path& load_path) {
  const std::string load_file = path_text(load_path);
  const std::size_t marker = load_file.find(".ct", file_name_start(load_file));
  return path_from_text(load_file.substr(0, marker) + "_converted.ct");
}


Table_detection detect(const Input& input, const Profile_list& profiles) {
  Table_detection result;
  try {
    std::optional<Loaded_table> read;
    if (input.table == nullptr) read = Loaded_table::from_file(input.path);
    Loaded_table& table = input.table != nullptr ? input.table->held().table : *read;
    if (!table.loaded()) {
      result.problem = Problem{Stage::load, input.path, std::nullopt, {}, table.problem()};
      return result;
    }
    const std::vector<Emulator*> candidates = profiles.detection_candidates();
    result.detection = input.table != nullptr ? input.table->held().detection_among(candidates)
                                              : detect_emulator(table.document(), candidates);
  } catch (const std::bad_alloc&) {
    result.problem = Problem{Stage::load, input.path, std::nullopt, {}, "not enough memory to look at its entries"};
    return result;
  }
  result.only_fit = result.detection.best.size() == 1 ? result.detection.best.front() : nullptr;
  return result;
}

}  // namespace tabvox
