// The page's way into the core (Embind): the profiles for the pickers, the user's profiles file,
// and the table the user chose, read once: what it looks made for, then its conversion. Texts are
// those of the command line, naming the user's file.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tabvox/chosen_table.h"
#include "tabvox/emulator.h"
#include "tabvox/outcome_text.h"
#include "tabvox/path_text.h"
#include "tabvox/profile_list.h"
#include "tabvox/profiles_file.h"
#include "tabvox/report_json.h"
#include "tabvox/report_text.h"
#include "tabvox/request.h"

namespace {

using emscripten::val;

// The built-ins, then the profiles of the last profiles file the user chose that could be read.
std::unique_ptr<tabvox::Profile_list>& profile_list() {
  static std::unique_ptr<tabvox::Profile_list> list = std::make_unique<tabvox::Profile_list>();
  return list;
}

val profile_entry(const Emulator& profile, bool is_any) {
  val entry = val::object();
  entry.set("key", profile.get_key());
  entry.set("name", profile.get_name());
  entry.set("label", profile.get_label());
  entry.set("console", profile.get_console_name());
  entry.set("isStatic", profile.is_static());
  entry.set("isAny", is_any);
  return entry;
}

// The consoles of the profiles, in the order they first appear.
std::vector<std::string> consoles_of(const tabvox::Profile_list& known) {
  std::vector<std::string> consoles;
  for (const Emulator* profile : known.all()) {
    if (std::find(consoles.begin(), consoles.end(), profile->get_console_name()) == consoles.end()) {
      consoles.push_back(profile->get_console_name());
    }
  }
  return consoles;
}

// One object per profile in id order, {key, name, label, console, isStatic, isAny}, then the
// any-profile of each console (key "any").
val profiles() {
  val list = val::array();
  const tabvox::Profile_list& known = *profile_list();
  for (const Emulator* profile : known.all()) list.call<void>("push", profile_entry(*profile, false));
  for (const std::string& console : consoles_of(known)) {
    list.call<void>("push", profile_entry(*known.any_for(console), true));
  }
  return list;
}

// Reads the profiles file `bytes` the user chose as `name`. Returns {read, status}: a refused
// file leaves the built-ins alone and its status says where in the file the fault is.
val use_profiles(const std::string& name, const std::string& bytes) {
  tabvox::Profiles_loaded loaded = tabvox::load_profiles(bytes, name);
  const std::size_t read = loaded.list.user_profiles().size();
  profile_list() = std::make_unique<tabvox::Profile_list>(std::move(loaded.list));
  val outcome = val::object();
  outcome.set("read", !loaded.problem);
  outcome.set("status", loaded.problem ? loaded.problem->what
                                       : name + ": " + std::to_string(read) + (read == 1 ? " profile" : " profiles") + " added");
  return outcome;
}

// The table the user chose, read once for its detection and its conversion; none once converted.
std::optional<tabvox::Chosen_table>& chosen_table() {
  static std::optional<tabvox::Chosen_table> table;
  return table;
}

// Reads the table `bytes` the user chose as `name`, in place of the one before.
void choose_table(const std::string& name, const std::string& bytes) {
  chosen_table().reset();
  chosen_table() = tabvox::Chosen_table::from_bytes(bytes, tabvox::path_from_text(name));
}

// Which profiles the chosen table looks made for: {read, best: [keys], lines}, `lines` holding
// the line under the table for each source the user may choose, by key ("" for none yet, "any"
// for any emulator). Not read: the table cannot be read, and the conversion says why.
val detect() {
  val found = val::object();
  std::optional<tabvox::Chosen_table>& table = chosen_table();
  const tabvox::Profile_list& known = *profile_list();
  const std::optional<tabvox::Table_detection> detection =
      table ? std::optional(tabvox::detect({table->path(), &*table}, known)) : std::nullopt;
  const bool read = detection && !detection->problem;
  found.set("read", read);
  if (!read) return found;
  val best = val::array();
  for (const Emulator* profile : detection->detection.best) best.call<void>("push", profile->get_key());
  val lines = val::object();
  lines.set("", tabvox::detection_line(detection->detection, tabvox::Source::detected()));
  lines.set(tabvox::any_key, tabvox::detection_line(detection->detection, tabvox::Source::any()));
  for (Emulator* profile : known.all()) {
    lines.set(profile->get_key(), tabvox::detection_line(detection->detection, tabvox::Source::of(profile)));
  }
  found.set("best", best);
  found.set("lines", lines);
  return found;
}

// What the command line prints, after its own name, for a table that did not convert: one line
// per failing entry, or the one reason.
std::string failure_text(const std::string& name, const tabvox::Outcome& outcome) {
  if (outcome.report.count(tabvox::Entry_status::failed) == 0) return name + ": " + outcome.problem->what;
  std::string lines;
  for (const tabvox::Entry_record& record : outcome.report.entries) {
    if (record.status != tabvox::Entry_status::failed) continue;
    if (!lines.empty()) lines += '\n';
    lines += name + ": " + tabvox::failed_entry_text(record);
  }
  return lines;
}

tabvox::Source source_named(const std::string& from, bool preselected) {
  const tabvox::Source::Origin origin = preselected ? tabvox::Source::Origin::preselected : tabvox::Source::Origin::chosen;
  if (from == tabvox::any_key) return tabvox::Source::any(origin);
  return tabvox::Source::of(profile_list()->find(from), origin);
}

tabvox::Target target_named(const std::string& to) {
  if (to == tabvox::any_key) return tabvox::Target::any();
  return tabvox::Target::of(profile_list()->find(to));
}

// The profiles a refusal offers instead: [{key, label}].
val offers_of(const tabvox::Outcome& outcome) {
  val offers = val::array();
  for (const Emulator* offer : outcome.offers) {
    val entry = val::object();
    entry.set("key", offer->get_key());
    entry.set("label", tabvox::short_label(*offer));
    offers.call<void>("push", entry);
  }
  return offers;
}

// Converts the chosen table, which the user chose as `name`, from `from` (`preselected`: the
// page chose it from an earlier table's detection) to `to`, and lets it go: a later conversion
// reads it again. `force` converts it all the same when it does not fit its source. A refused
// table gets {refused, offers, forceable} and only the words of what happened; a table that was
// read otherwise gets the report (the command line's JSON report of this one input, and its
// summary line), and on success also the converted bytes and the name to save them under
// ("game.ct" -> "game_converted.ct").
val convert(const std::string& from, const std::string& to, const std::string& style, bool force, const std::string& name,
            bool preselected) {
  val result = val::object();
  const bool any_source = from == tabvox::any_key, any_target = to == tabvox::any_key;
  const bool known = (any_source || profile_list()->find(from) != nullptr) &&
                     (any_target || profile_list()->find(to) != nullptr) && !(any_source && any_target);
  if (!known) {
    result.set("converted", false);
    result.set("status", std::string("unknown emulator profile"));
    return result;
  }
  if (!chosen_table()) {
    result.set("converted", false);
    result.set("status", name + ": no table chosen");
    return result;
  }
  tabvox::Chosen_table table = std::move(*chosen_table());
  chosen_table().reset();
  tabvox::Request request;
  request.profiles = profile_list().get();
  request.inputs = {{tabvox::path_from_text(name), &table}};
  request.source = source_named(from, preselected);
  request.target = target_named(to);
  request.mode = style == "relative" ? RELATIVE : STATIC;
  request.force = force;
  request.output = {tabvox::Output::Kind::bytes, {}};
  const tabvox::Outcome outcome = tabvox::run_one(request);

  const bool converted = outcome.status == tabvox::Status::converted;
  const bool refused = outcome.status == tabvox::Status::refused;
  result.set("converted", converted);
  result.set("refused", refused);
  if (refused) {
    result.set("status", name + ": " + outcome.problem->what);
    result.set("offers", offers_of(outcome));
    result.set("forceable", outcome.forceable());
    return result;
  }
  if (converted) {
    const std::string_view success = tabvox::success_text;
    std::string text(success.substr(0, success.find('\n')));
    if (request.target.kind == tabvox::Target::Kind::any) text += std::string("\n") + tabvox::any_success_note;
    result.set("status", text);
  } else {
    result.set("status", failure_text(name, outcome));
  }
  if (outcome.read()) {
    result.set("summary", tabvox::summary_text(outcome.report));
    result.set("report", tabvox::json_report({{name, std::nullopt, false, outcome}}));
  }
  if (!converted) return result;
  result.set("name", tabvox::path_text(tabvox::derived_output_path(tabvox::path_from_text(name))));
  // A copy, so the page keeps the bytes after this function's string is gone.
  result.set("bytes", val(emscripten::typed_memory_view(outcome.bytes.size(), outcome.bytes.data())).call<val>("slice"));
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tabvox) {
  emscripten::function("profiles", &profiles);
  emscripten::function("useProfiles", &use_profiles);
  emscripten::function("chooseTable", &choose_table);
  emscripten::function("detect", &detect);
  emscripten::function("convert", &convert);
}
