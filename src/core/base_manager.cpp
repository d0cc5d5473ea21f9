/*
 * Converts a table by walking its entries and having the target profile rewrite each one. Any
 * std::exception from an entry is wrapped in an Entry_error that names that entry.
 */
#include "base_manager.h"

#include <tinyxml2.h>

#include <exception>
#include <memory>
#include <string>

#include "entry_error.h"
#include "entry_walk.h"

using tinyxml2::XMLElement;

Base_manager::Base_manager(Emulator* source, Emulator* target, MODE mode)
    : mode(mode), source(source), target(target) {}

Base_manager::Base_manager(EMU_ID source_id, EMU_ID target_id, MODE mode) : mode(mode) {
  // The source sits in a unique_ptr while the target is made, so it is freed if that call throws;
  // ownership is claimed only after both profiles exist.
  std::unique_ptr<Emulator> source_profile(Emulator::get_instance(source_id));
  target = Emulator::get_instance(target_id);
  source = source_profile.release();
  owns_profiles = true;
}

Base_manager::~Base_manager() {
  if (owns_profiles) {
    delete source;
    delete target;
  }
}

void Base_manager::convert(tinyxml2::XMLDocument* document) {
  if (!source->same_console(*target)) throw std::string("Unmatched Console Type");
  convert_code(tabvox::table_entries(*document));
}

void Base_manager::convert_code(XMLElement* entries) {
  tabvox::walk_entries(entries, [this](XMLElement* entry) { convert_entry(entry); });
}

void Base_manager::convert_entry(XMLElement* entry) {
  try {
    target->convert(entry, source, mode);
  } catch (const std::exception&) {
    // Callers need to know which entry failed; the original failure stays reachable.
    std::throw_with_nested(tabvox::Entry_error(entry, *target, mode));
  }
}

std::vector<Emulator*> Base_manager::get_all_emulator() {
  std::vector<Emulator*> all;
  // Every id from EPSXE_205 to MELONDS_093 inclusive gets a fresh instance from get_instance.
  for (int id = EPSXE_205; id <= MELONDS_093; ++id) all.push_back(Emulator::get_instance(static_cast<EMU_ID>(id)));
  return all;
}
