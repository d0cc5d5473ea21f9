// The page's way into the core (Embind): the profiles for the pickers and the conversion of one
// table held in memory. Texts are those of the command line, naming the user's file.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <string_view>

#include "conversion_job.h"
#include "emulator.h"
#include "path_text.h"
#include "profile_list.h"
#include "report_text.h"

namespace {

using emscripten::val;

const tabvox::Profile_list& profile_list() {
  static const tabvox::Profile_list list;
  return list;
}

// One object per profile in id order: {key, label, console, isStatic}.
val profiles() {
  val list = val::array();
  for (const Emulator* profile : profile_list().all()) {
    val entry = val::object();
    entry.set("key", profile->get_key());
    entry.set("label", profile->get_name() + ' ' + profile->get_version());
    entry.set("console", profile->get_console_name());
    entry.set("isStatic", profile->is_static());
    list.call<void>("push", entry);
  }
  return list;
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

// Converts the table `bytes` that the user chose as `name`. On success the result carries the
// converted bytes and the name to save them under ("game.ct" -> "game_converted.ct").
val convert(const std::string& from, const std::string& to, const std::string& style, const std::string& name,
            const std::string& bytes) {
  Emulator* source = profile_list().find(from);
  Emulator* target = profile_list().find(to);
  if (source == nullptr || target == nullptr) return outcome(false, "unknown emulator profile");
  const MODE mode = style == "relative" ? RELATIVE : STATIC;

  const tabvox::Bytes_result result =
      tabvox::convert_bytes(source, target, mode, bytes, tabvox::path_from_text(name));
  if (result.result.failure) return outcome(false, failure_text(name, result.result));

  const std::string_view success = tabvox::success_text;
  val converted = outcome(true, std::string(success.substr(0, success.find('\n'))));
  converted.set("name", tabvox::path_text(tabvox::derived_save_path(tabvox::path_from_text(name))));
  // A copy, so the page keeps the bytes after this function's string is gone.
  converted.set("bytes", val(emscripten::typed_memory_view(result.bytes.size(), result.bytes.data())).call<val>("slice"));
  return converted;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tabvox) {
  emscripten::function("profiles", &profiles);
  emscripten::function("convert", &convert);
}
