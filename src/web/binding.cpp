// The page's way into the core (Embind): the profiles for the pickers, the user's profiles file,
// and the table the user chose, read once: what it looks made for, then its conversion. Texts are
// those of the command line, naming the user's file.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "any/any_emulator.h"
#include "convert/conversion_job.h"
#include "detect/detection.h"
#include "tabvox/emulator.h"
#include "tabvox/profile_list.h"
#include "tabvox/profiles_file.h"
#include "tabvox/report_json.h"
#include "tabvox/report_text.h"
#include "table/loaded_table.h"
#include "table/table_bytes.h"
#include "tabvox/path_text.h"

namespace {

using emscripten::val;

// The built-ins, then the profiles of the last profiles file the user chose that could be read.
std::unique_ptr<tabvox::Profile_list>& profile_list() {
  static std::unique_ptr<tabvox::Profile_list> list = std::make_unique<tabvox::Profile_list>();
  return list;
}

val profile_entry(const Emulator& profile) {
  val entry = val::object();
  entry.set("key", profile.get_key());
  entry.set("name", profile.get_name());
  entry.set("label", profile.get_name() + ' ' + profile.get_version());
  entry.set("console", profile.get_console_name());
  entry.set("isStatic", profile.is_static());
  entry.set("isAny", tabvox::is_any_profile(profile));
  return entry;
}

// One object per profile in id order, {key, name, label, console, isStatic, isAny}, then the
// any-profile of each console (key "any").
val profiles() {
  val list = val::array();
  const tabvox::Profile_list& known = *profile_list();
  std::vector<std::string> consoles;
  for (const Emulator* profile : known.all()) {
    list.call<void>("push", profile_entry(*profile));
    if (std::find(consoles.begin(), consoles.end(), profile->get_console_name()) == consoles.end()) {
      consoles.push_back(profile->get_console_name());
    }
  }
  for (const std::string& console : consoles) list.call<void>("push", profile_entry(*known.any_for(console)));
  return list;
}

// Reads the profiles file `bytes` the user chose as `name`. Returns {read, status}: a refused
// file leaves the built-ins alone and its status says where in the file the fault is.
val use_profiles(const std::string& name, const std::string& bytes) {
  val outcome = val::object();
  try {
    auto list = std::make_unique<tabvox::Profile_list>(tabvox::read_profiles_file(bytes, name));
    const std::size_t read = list->user_profiles().size();
    profile_list() = std::move(list);
    outcome.set("read", true);
    outcome.set("status", name + ": " + std::to_string(read) + (read == 1 ? " profile" : " profiles") + " added");
  } catch (const std::exception& error) {  // Profiles_file_error, or a key the list refuses
    profile_list() = std::make_unique<tabvox::Profile_list>();
    outcome.set("read", false);
    outcome.set("status", std::string(error.what()));
  }
  return outcome;
}

// The table the user chose, read once for its detection and its conversion; none once converted.
std::optional<tabvox::Loaded_table>& chosen_table() {
  static std::optional<tabvox::Loaded_table> table;
  return table;
}

// Reads the table `bytes` the user chose as `name`, in place of the one before.
void choose_table(const std::string& name, const std::string& bytes) {
  chosen_table().reset();
  chosen_table() = tabvox::Loaded_table::from_bytes(bytes, tabvox::path_from_text(name));
}

// Which profiles the chosen table looks made for: {read, best: [keys], score, entries, scores},
// `scores` holding every profile's score by its key. Not read: the table cannot be read, and the
// conversion says why.
val detect() {
  val found = val::object();
  std::optional<tabvox::Loaded_table>& table = chosen_table();
  const bool read = table && table->loaded();
  found.set("read", read);
  if (!read) return found;
  const std::vector<Emulator*> profiles = profile_list()->detection_candidates();
  const tabvox::Detection& detection = table->detection(profiles);
  val best = val::array();
  for (const Emulator* profile : detection.best) best.call<void>("push", profile->get_key());
  val scores = val::object();
  for (std::size_t index = 0; index < profiles.size(); ++index) {
    scores.set(profiles[index]->get_key(), detection.scores.at(index));
  }
  found.set("best", best);
  found.set("score", detection.score);
  found.set("entries", detection.entries);
  found.set("scores", scores);
  return found;
}

val outcome(bool converted, const std::string& status) {
  val result = val::object();
  result.set("converted", converted);
  result.set("status", status);
  return result;
}

// What the command line prints, after its own name, for a table that did not convert: one line
// per failing entry, or the one reason.
std::string failure_text(const std::string& name, const tabvox::Job_result& result) {
  if (result.report.count(tabvox::Entry_status::failed) == 0) return name + ": " + result.failure->reason;
  std::string lines;
  for (const tabvox::Entry_record& record : result.report.entries) {
    if (record.status != tabvox::Entry_status::failed) continue;
    if (!lines.empty()) lines += '\n';
    lines += name + ": " + tabvox::failed_entry_text(record);
  }
  return lines;
}

// Converts the chosen table in place, and lets it go: a later conversion reads it again.
tabvox::Bytes_result convert_chosen(Emulator* source, Emulator* target, MODE mode, const tabvox::Job_options& options) {
  tabvox::Loaded_table table = std::move(*chosen_table());
  chosen_table().reset();
  tabvox::Bytes_result converted;
  if (!table.loaded()) {
    converted.result.failure = tabvox::Job_failure{tabvox::Job_stage::load, table.path(), table.problem()};
    return converted;
  }
  converted.result = tabvox::convert_loaded(table, source, target, mode, options);
  if (!converted.result.failure) converted.bytes = tabvox::print_table(table.document());
  return converted;
}

// The source and the target that the keys `from` and `to` name; "any" names the any-profile of
// the other one's console. Null where a key names no profile, and for any to any.
std::pair<Emulator*, Emulator*> chosen_profiles(const std::string& from, const std::string& to) {
  const tabvox::Profile_list& known = *profile_list();
  Emulator* source = known.find(from);
  Emulator* target = known.find(to);
  if (from == tabvox::any_key && target != nullptr) source = known.any_for(target->get_console_name());
  if (to == tabvox::any_key && source != nullptr && !tabvox::is_any_profile(*source)) {
    target = known.any_for(source->get_console_name());
  }
  return {source, target};
}

// Converts the chosen table, which the user chose as `name`. `force` converts a table that does
// not fit its source all the same; without it such a table is refused, and `refused` is set. The
// result carries the report (the command line's JSON report of this one input, and its summary
// line) whenever the table was read; on success also the converted bytes and the name to save
// them under ("game.ct" -> "game_converted.ct").
val convert(const std::string& from, const std::string& to, const std::string& style, bool force, const std::string& name) {
  const auto [source, target] = chosen_profiles(from, to);
  if (source == nullptr || target == nullptr) return outcome(false, "unknown emulator profile");
  if (!chosen_table()) return outcome(false, name + ": no table chosen");
  const MODE mode = style == "relative" ? RELATIVE : STATIC;
  const bool to_any = tabvox::is_any_profile(*target);

  tabvox::Job_options options;
  options.force = force;
  options.candidates = profile_list()->detection_candidates(target);
  const tabvox::Bytes_result result = convert_chosen(source, target, mode, options);
  const tabvox::Job_result& job = result.result;
  const bool read = !job.failure || job.failure->stage != tabvox::Job_stage::load;

  val converted = [&] {
    if (job.failure) return outcome(false, failure_text(name, job));
    const std::string_view success = tabvox::success_text;
    std::string text(success.substr(0, success.find('\n')));
    if (to_any) text += std::string("\n") + tabvox::any_success_note;
    return outcome(true, text);
  }();
  converted.set("refused", job.failure && job.failure->stage == tabvox::Job_stage::check);
  if (read) {
    converted.set("summary", tabvox::summary_text(job.report));
    const std::optional<MODE> style_used = to_any ? std::nullopt : std::optional<MODE>(mode);
    converted.set("report", tabvox::json_report({{name, std::nullopt, source->get_key(), target->get_key(), style_used, false, job}}));
  }
  if (job.failure) return converted;
  converted.set("name", tabvox::path_text(tabvox::derived_save_path(tabvox::path_from_text(name))));
  // A copy, so the page keeps the bytes after this function's string is gone.
  converted.set("bytes", val(emscripten::typed_memory_view(result.bytes.size(), result.bytes.data())).call<val>("slice"));
  return converted;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tabvox) {
  emscripten::function("profiles", &profiles);
  emscripten::function("useProfiles", &use_profiles);
  emscripten::function("chooseTable", &choose_table);
  emscripten::function("detect", &detect);
  emscripten::function("convert", &convert);
}
