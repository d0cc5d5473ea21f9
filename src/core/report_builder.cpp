/*
 * Collects a conversion report while the walker rewrites a table's entries. enter adds a record
 * with the entry's line, description and texts as they were before the rewrite and pushes it on a
 * stack of open records; converted or failed then pops the innermost one, so the calls must nest
 * as the entries do. The record texts are kept in the Text_store the report holds, so they survive
 * later changes to the document. Warnings about single entries wait in a side list with their
 * record index; finish puts them in entry order, adds warnings about the whole table and moves the
 * report out.
 */
#include "report_builder.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

#include "address_text.h"
#include "entry_error.h"
#include "module_warning.h"

namespace tabvox {

using tinyxml2::XMLElement;

namespace {

// At most ten symbol names are listed; the rest are only counted.
constexpr std::size_t most_symbols_named = 10;

std::optional<std::string_view> text_view(const XMLElement* element) {
  const char* text = element != nullptr ? element->GetText() : nullptr;
  if (text == nullptr) return std::nullopt;
  return std::string_view(text);
}

std::optional<std::string_view> description_view(const XMLElement* description) {
  if (description == nullptr) return std::nullopt;
  std::string_view text = text_view(description).value_or("");
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// The children a record needs, found in one pass over the entry: only the first of each name counts.
struct Entry_parts {
  const XMLElement* description = nullptr;
  const XMLElement* address = nullptr;
  const XMLElement* offsets = nullptr;
  bool has_script = false;
};

Entry_parts parts_of(const XMLElement* entry) {
  Entry_parts parts;
  for (const XMLElement* child = entry->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
    const char* name = child->Name();
    // Most children are none of these; their first letter tells at once.
    switch (name[0]) {
      case 'D':
        if (parts.description == nullptr && std::strcmp(name, "Description") == 0) parts.description = child;
        break;
      case 'A':
        if (parts.address == nullptr && std::strcmp(name, "Address") == 0) parts.address = child;
        // Any AssemblerScript child marks the entry as scripted, so this check does not stop at
        // the first A child.
        if (std::strcmp(name, "AssemblerScript") == 0) parts.has_script = true;
        break;
      case 'O':
        if (parts.offsets == nullptr && std::strcmp(name, "Offsets") == 0) parts.offsets = child;
        break;
      default:
        break;
    }
  }
  return parts;
}

std::string_view reason_name(Entry_outcome::Kind kind) {
  switch (kind) {
    case Entry_outcome::no_address: return "no-address";
    case Entry_outcome::parent_relative: return "parent-relative";
    case Entry_outcome::symbol: return "symbol";
    case Entry_outcome::converted: break;
  }
  return "";
}

std::string profile_name(const Emulator& profile) { return profile.get_name() + " " + profile.get_version(); }

bool outside(std::int64_t location, const Emulator& profile) {
  // The negative check comes first, so the cast never wraps: with a memory size of 1000, 999 is
  // inside while 1000 and -1 are outside.
  return location < 0 || static_cast<std::uint64_t>(location) >= profile.get_memory_size();
}

std::string symbol_names(const XMLElement* symbols) {
  std::vector<std::string> names;
  for (const XMLElement* symbol = symbols->FirstChildElement("SymbolEntry"); symbol != nullptr;
       symbol = symbol->NextSiblingElement("SymbolEntry")) {
    // A SymbolEntry without Name text shows as ?.
    names.push_back(excerpt(text_view(symbol->FirstChildElement("Name")).value_or("?")));
  }
  if (names.empty()) return "";
  std::string listed;
  for (std::size_t i = 0; i < std::min(names.size(), most_symbols_named); ++i) {
    if (i > 0) listed += ", ";
    listed += names[i];
  }
  // With 13 symbols this lists ten names, then " and 3 more".
  if (names.size() > most_symbols_named) listed += " and " + std::to_string(names.size() - most_symbols_named) + " more";
  return listed;
}

}  // namespace

Report_builder::Report_builder(const Emulator& source, const Emulator& target, MODE mode)
    : source(source), target(target), mode(mode), store(*report.texts) {}

Entry_texts Report_builder::texts_of(const XMLElement* address, const XMLElement* offsets) {
  Entry_texts texts;
  // The text is kept in the store so the record outlives the later rewrite of the Address element.
  if (const auto text = text_view(address)) texts.address = store.keep(*text);
  if (offsets == nullptr) return texts;
  // offset_texts is scratch space, cleared for each entry before its Offset texts are gathered and
  // handed to store.keep.
  offset_texts.clear();
  for (const XMLElement* offset = offsets->FirstChildElement("Offset"); offset != nullptr;
       offset = offset->NextSiblingElement("Offset")) {
    // An Offset without text counts as an empty one, so the positions of the others are kept.
    offset_texts.push_back(text_view(offset).value_or(""));
  }
  texts.offsets = store.keep(offset_texts);
  return texts;
}

void Report_builder::enter(const XMLElement* entry) {
  const Entry_parts parts = parts_of(entry);
  // The Address element is saved with the record index because converted reads the rewritten text
  // back from it.
  open_records.push_back({report.entries.size(), parts.address});
  Entry_record& record = report.entries.emplace_back();
  record.line = entry->GetLineNum();
  record.pointer = parts.offsets != nullptr;
  if (const auto description = description_view(parts.description)) record.description = store.keep(*description);
  record.before = texts_of(parts.address, parts.offsets);
  if (parts.has_script) {
    // back().record is the index of the record just added.
    warn_about(open_records.back().record, Warning_kind::script,
               "the entry's Auto Assembler script is not converted: addresses written inside it stay as they are");
  }
}

Entry_record& Report_builder::take_current() {
  // The innermost open entry is the one whose conversion just ran, since nested entries are
  // entered later and finished earlier.
  const std::size_t index = open_records.back().record;
  open_records.pop_back();
  return report.entries[index];
}

void Report_builder::warn_about(std::size_t record, Warning_kind kind, std::string message) {
  // The warning carries the record's line so it can be placed; the index orders it in finish.
  entry_warnings.emplace_back(record, Warning{kind, report.entries[record].line, std::move(message)});
}

void Report_builder::converted(const Entry_outcome& outcome) {
  // Read before take_current pops the open record, since the saved Address element is needed
  // below.
  const auto [index, address] = open_records.back();
  Entry_record& record = take_current();
  // Entries left unchanged get no after texts and no location.
  if (outcome.kind != Entry_outcome::converted) {
    record.status = Entry_status::unchanged;
    record.reason = reason_name(outcome.kind);
    return;
  }
  record.status = Entry_status::converted;
  // A conversion rewrites the Address element's text, but the element stays.
  record.after = texts_of(address, outcome.offsets);
  record.location = outcome.location;
  // A non-empty text from other_module_warning about the Address as entered becomes an
  // other_module warning; an empty one means there is nothing to say.
  if (std::string other = other_module_warning(record.before.address.value_or(""), source); !other.empty()) {
    warn_about(index, Warning_kind::other_module, std::move(other));
  }
  if (outcome.dropped_offsets > 0) {
    ++pointer_paths;
    // The path length counts the base as well: 3 dropped offsets give a path of 4 levels.
    longest_path = std::max(longest_path, outcome.dropped_offsets + 1);
    const std::string_view base = address_base(record.before.address.value_or(""));
    // Once any path starts elsewhere the flag stays false; the bases are compared ignoring case.
    paths_from_source = paths_from_source && equal_ignoring_case(base, address_base(source.get_offset()));
  }
  if (outcome.location && outside(*outcome.location, source)) {
    warn_about(index, Warning_kind::outside_memory,
               "location " + location_text(*outcome.location) + " is outside the console's memory (0 to " +
                   location_text(static_cast<std::int64_t>(source.get_memory_size()) - 1) + ")");
  }
}

void Report_builder::failed(const XMLElement* entry) {
  Entry_record& record = take_current();
  record.status = Entry_status::failed;
  // The reason is kept in the store like the other texts, so the record's view stays valid.
  record.reason = store.keep(failure_reason(entry, target, mode));
}

Report Report_builder::finish(const tinyxml2::XMLDocument& document) {
  // Warnings about entries in the order of their entries, those about the whole table after them.
  std::stable_sort(entry_warnings.begin(), entry_warnings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Entries finish in nested order, so warnings were raised out of document order; the sort by
  // record index above is stable, keeping one record's warnings in the order they were raised.
  for (auto& [record, warning] : entry_warnings) report.warnings.push_back(std::move(warning));

  // Counts only converted entries with a known location; does_not_fit then judges by these two
  // counts.
  for (const Entry_record& record : report.entries) {
    if (record.status != Entry_status::converted || !record.location) continue;
    ++report.located_entries;
    if (outside(*record.location, source)) ++report.entries_outside_memory;
  }
  if (report.does_not_fit()) {
    // Reads like "7 of 9 converted entries are outside the console's memory", naming the source
    // profile.
    report.warnings.push_back({Warning_kind::source_mismatch, std::nullopt,
                               std::to_string(report.entries_outside_memory) + " of " +
                                   std::to_string(report.located_entries) +
                                   " converted entries are outside the console's memory: the table may have been "
                                   "made for another emulator than " + profile_name(source)});
  }
  // Reads like "2 entries followed a pointer path of up to 4 levels", with the source named only
  // when every path started there.
  if (pointer_paths > 0) {
    report.warnings.push_back(
        {Warning_kind::pointer_path, std::nullopt,
         std::to_string(pointer_paths) + (pointer_paths == 1 ? " entry" : " entries") +
             " followed a pointer path of up to " + std::to_string(longest_path) + " levels" +
             (paths_from_source ? " inside " + profile_name(source) : "") + "; under " + profile_name(target) +
             "'s pointer each keeps only its first Offset, the one into console memory"});
  }
  // A document without a CheatTable root gets neither the script nor the symbol warning.
  const XMLElement* table = document.FirstChildElement("CheatTable");
  if (table != nullptr && table->FirstChildElement("LuaScript") != nullptr) {
    report.warnings.push_back({Warning_kind::script, std::nullopt,
                               "the table's Lua script is not converted: addresses written inside it stay as they are"});
  }
  if (const XMLElement* symbols = table ? table->FirstChildElement("UserdefinedSymbols") : nullptr) {
    if (const std::string names = symbol_names(symbols); !names.empty()) {
      report.warnings.push_back({Warning_kind::user_symbols, std::nullopt,
                                 "the table's own symbols (" + names + ") keep their addresses: they are not converted"});
    }
  }
  // The report is moved out rather than copied.
  return std::move(report);
}

}  // namespace tabvox
