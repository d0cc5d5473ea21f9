/*
 * Scores how well a table's addresses match each of several emulator profiles and picks the best
 * ones. Addresses come either from the document's entries or from the texts a conversion report
 * recorded. Table_addresses sorts both sources into plain addresses, pointer addresses and a count
 * of consoleRAM-based ones, skipping parent-relative and symbol-based texts. A profile gains one
 * point for each plain address inside its console memory and for each pointer whose base matches
 * its own pointer's base. A profile for any emulator scores only the consoleRAM count. Ties at the
 * top score go to the profiles with the most pointers equal to their own pointer text.
 */
#include "detect/detection.h"

#include <tinyxml2.h>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "any/any_emulator.h"
#include "table/entry_walk.h"
#include "text/address_text.h"
#include "text/console_ram_text.h"

namespace tabvox {

namespace {

struct Table_addresses {
  std::vector<std::string> plain;    // Address texts of the plain entries that take part
  std::vector<std::string> pointer;  // Address texts of the pointer entries
  std::size_t console_ram = 0;       // plain entries written for any emulator, against consoleRAM

  // The order of the tests matters. A pointer entry is kept whatever its text, while a plain
  // parent-relative text is dropped before the consoleRAM and symbol tests are reached.
  void add(std::string text, bool is_pointer) {
    if (is_pointer) {
      pointer.push_back(std::move(text));
    } else if (is_parent_relative(text)) {
      return;
    } else if (is_console_ram_based(text)) {
      ++console_ram;
    } else if (!is_symbol_based(text)) {
      plain.push_back(std::move(text));
    }
  }
};

std::string text_of(const tinyxml2::XMLElement* element) {
  const char* text = element->GetText();
  return text == nullptr ? std::string() : std::string(text);
}

Table_addresses addresses_of(tinyxml2::XMLDocument& document) {
  Table_addresses table;
  walk_entries(table_entries(document), [&table](const Entry_parts& entry) {
    if (entry.address != nullptr) table.add(text_of(entry.address), entry.offsets != nullptr);
  });
  return table;
}

Table_addresses addresses_of(const Report& report) {
  Table_addresses table;
  for (const Entry_record& record : report.entries) {
    // Skips entries the conversion left alone for having no address, so they neither score nor
    // count toward the entry total.
    if (record.status == Entry_status::unchanged && record.reason == "no-address") continue;
    table.add(std::string(record.before.address.value_or("")), record.pointer);
  }
  return table;
}

bool inside_console_memory(const std::string& text, Emulator* profile) {
  try {
    const std::int64_t raw_code = Emulator::get_raw_code(text, profile);
    // Only raw codes from 0 to memory size minus one count. An address below the profile's base
    // address gives a negative code and falls outside.
    return raw_code >= 0 && static_cast<std::uint64_t>(raw_code) < profile->get_memory_size();
  } catch (const std::exception&) {
    return false;  // not an address this profile can read
  }
}

std::size_t score_of(const Table_addresses& table, Emulator* profile) {
  if (is_any_profile(*profile)) return table.console_ram;
  const std::string_view executable = address_base(profile->get_offset());
  const auto plain = std::count_if(table.plain.begin(), table.plain.end(),
                                   [profile](const std::string& text) { return inside_console_memory(text, profile); });
  const auto pointer = std::count_if(table.pointer.begin(), table.pointer.end(), [executable](const std::string& text) {
    return equal_ignoring_case(address_base(text), executable);
  });
  return static_cast<std::size_t>(plain + pointer);
}

std::size_t exact_pointers(const Table_addresses& table, const Emulator* profile) {
  if (is_any_profile(*profile)) return 0;  // it has no pointer expression
  // Counts pointer texts that equal the profile's own pointer expression character for character,
  // not just by base.
  return static_cast<std::size_t>(std::count(table.pointer.begin(), table.pointer.end(), profile->get_offset()));
}

Detection detection_of(const Table_addresses& table, const std::vector<Emulator*>& profiles) {
  Detection detection;
  detection.candidates = profiles;
  detection.entries = table.plain.size() + table.pointer.size() + table.console_ram;
  for (Emulator* profile : profiles) detection.scores.push_back(score_of(table, profile));
  if (!detection.scores.empty()) detection.score = *std::max_element(detection.scores.begin(), detection.scores.end());
  // With a top score of zero, which includes an empty profile list, best stays empty.
  if (detection.score == 0) return detection;

  // Example: scores 5, 5 and 3, where the two leaders match 1 and 0 pointers exactly, put only the
  // first profile in best. If both leaders matched 0, both would be in best.
  std::size_t most_exact = 0;
  std::vector<std::size_t> exact(profiles.size(), 0);
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    if (detection.scores[i] != detection.score) continue;
    exact[i] = exact_pointers(table, profiles[i]);
    most_exact = std::max(most_exact, exact[i]);
  }
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    if (detection.scores[i] == detection.score && exact[i] == most_exact) detection.best.push_back(profiles[i]);
  }
  return detection;
}

}  // namespace

Detection detect_emulator(tinyxml2::XMLDocument& document, const std::vector<Emulator*>& profiles) {
  return detection_of(addresses_of(document), profiles);
}

std::string best_keys(const Detection& detection) {
  std::string keys;
  for (const Emulator* profile : detection.best) keys += (keys.empty() ? "" : ", ") + profile->get_key();
  return keys;
}

Detection detect_emulator(const Report& report, const std::vector<Emulator*>& profiles) {
  return detection_of(addresses_of(report), profiles);
}

}  // namespace tabvox
