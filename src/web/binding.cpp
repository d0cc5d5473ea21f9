// The page's way into the core (Embind): the profiles for the pickers and the conversion of one
// table held in memory. Texts are those of the command line, naming the user's file.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion_job.h"
#include "emulator.h"
#include "entry_error.h"
#include "path_text.h"
#include "profile_keys.h"

namespace {

using emscripten::val;

// One object per catalogue profile in id order: {key, label, console, isStatic}.
val profiles() {
  val list = val::array();
  for (int id = EPSXE_205; id <= MELONDS_093; ++id) {
    const std::unique_ptr<Emulator> profile(Emulator::get_instance(static_cast<EMU_ID>(id)));
    val entry = val::object();
    entry.set("key", std::string(tabvox::cli::profile_key(profile->get_id())));
    entry.set("label", profile->get_name() + ' ' + profile->get_version());
    entry.set("console", std::string(profile->get_console() == NDS ? "NDS" : "PSX"));
    entry.set("isStatic", profile->is_static());
    list.call<void>("push", entry);
  }
  return list;
}

// The text the command line prints after its own name for the failure being handled.
std::string failure_text() {
  try {
    throw;
  } catch (const std::string& e) {
    return e;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unexpected failure";
  }
}

val outcome(bool converted, const std::string& status) {
  val result = val::object();
  result.set("converted", converted);
  result.set("status", status);
  return result;
}

// Converts the table `bytes` that the user chose as `name`. On success the result carries the
// converted bytes and the name to save them under ("game.ct" -> "game_converted.ct").
val convert(const std::string& from, const std::string& to, const std::string& style, const std::string& name,
            const std::string& bytes) {
  const std::optional<EMU_ID> source_id = tabvox::cli::find_profile(from);
  const std::optional<EMU_ID> target_id = tabvox::cli::find_profile(to);
  if (!source_id || !target_id) return outcome(false, "unknown emulator profile");
  const std::unique_ptr<Emulator> source(Emulator::get_instance(*source_id));
  const std::unique_ptr<Emulator> target(Emulator::get_instance(*target_id));
  const MODE mode = style == "relative" ? RELATIVE : STATIC;

  tabvox::Bytes_result result;
  try {
    result = tabvox::convert_bytes(source.get(), target.get(), mode, bytes);
  } catch (...) {
    return outcome(false, name + ": " + failure_text());
  }
  if (!result.converted) return outcome(false, name + ": " + result.problem);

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
