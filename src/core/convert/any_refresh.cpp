/*
 * Chooses the any-profile that a table for any emulator is refreshed with, from the console name
 * that its finder entry's script records.
 */
#include "convert/any_refresh.h"

#include <string>
#include <utility>

#include "any/console_memory_finder.h"
#include "any/finder_entry.h"

namespace tabvox {

namespace {

Refresh_profile refused(const Loaded_table& table, Stage stage, std::string reason) {
  return {nullptr, Problem{stage, table.path(), std::nullopt, {}, std::move(reason)}};
}

}  // namespace

Refresh_profile refresh_profile(const Loaded_table& table, const Profile_list& profiles) {
  // Checks stop at the first failure: a table that did not load keeps its own load problem, and
  // every later refusal is at the convert stage.
  if (!table.loaded()) return refused(table, Stage::load, table.problem());
  // The quoted description serves only to name the entry in the refusal messages.
  const std::string finder = '"' + std::string(finder_description) + '"';
  const std::optional<std::string> script = finder_script(*table.shared_document());
  if (!script) return refused(table, Stage::convert, "not a table for any emulator: it has no " + finder + " entry");
  const std::optional<std::string> console = finder_console_name(*script);
  if (!console) return refused(table, Stage::convert, "its " + finder + " entry names no console");
  Emulator* any = profiles.any_for(*console);
  if (any == nullptr) {
    return refused(table, Stage::convert,
                   "its " + finder + " entry is for " + *console + ", which no emulator profile emulates");
  }
  return {any, std::nullopt};
}

}  // namespace tabvox
