/*
 * Records what happens to each entry while a cheat table is converted, then assembles the Report.
 * enter opens a trace for an entry; converted or failed closes the most recently opened one, so
 * nested entries must close in reverse order. Warnings are stored with their trace index so finish
 * can put them in entry order. finish then adds the table-wide warnings and moves the traces and
 * texts into the report.
 */
#include "report/report_builder.h"

#include <tinyxml2.h>

#include <algorithm>

#include "report/module_warning.h"
#include "rewrite/entry_error.h"
#include "table/binary_table.h"
#include "table/table_check.h"
#include "text/address_text.h"
#include "text/excerpt.h"

namespace tabvox {

using tinyxml2::XMLElement;

namespace {

// With 13 symbols, the first ten are named, followed by " and 3 more".
constexpr std::size_t most_symbols_named = 10;

bool outside(std::int64_t location, const Emulator& profile) {
  // Negative locations are outside the memory. So is any location at or past the memory size: with
  // size 0x200000, 0x200000 is outside and 0x1FFFFF is inside.
  return location < 0 || static_cast<std::uint64_t>(location) >= profile.get_memory_size();
}

std::string symbol_names(const XMLElement* symbols) {
  std::vector<std::string> names;
  for (const XMLElement* symbol = symbols->FirstChildElement("SymbolEntry"); symbol != nullptr;
       symbol = symbol->NextSiblingElement("SymbolEntry")) {
    // A symbol without a Name element is listed as "?".
    names.push_back(excerpt(text_view(symbol->FirstChildElement("Name")).value_or("?")));
  }
  if (names.empty()) return "";
  std::string listed;
  for (std::size_t i = 0; i < std::min(names.size(), most_symbols_named); ++i) {
    if (i > 0) listed += ", ";
    listed += names[i];
  }
  if (names.size() > most_symbols_named) listed += " and " + std::to_string(names.size() - most_symbols_named) + " more";
  return listed;
}

}  // namespace

Report_builder::Report_builder(const Emulator& source, const Emulator& target, MODE mode,
                               std::shared_ptr<const tinyxml2::XMLDocument> document)
    : source(source), target(target), mode(mode), kept_document(std::move(document)) {}

// Without a document to keep, every text is copied into notes by noted.
Report_builder::Report_builder(const Emulator& source, const Emulator& target, MODE mode)
    : Report_builder(source, target, mode, nullptr) {}

const char* Report_builder::noted(const char* text) {
  // When the document is kept, a pointer into it stays valid because the report holds the
  // document. Otherwise the text is copied into notes.copies, and the pointer to that copy is
  // returned. A null text stays null.
  if (text == nullptr || kept_document != nullptr) return text;
  return notes.copies.keep(text).data();
}

Text_run Report_builder::noted_offsets(const XMLElement* offsets) {
  // The run starts at the current end of offset_texts, so each run is a contiguous slice of it. A
  // missing Offsets element gives an empty run.
  Text_run run{static_cast<std::uint32_t>(notes.offset_texts.size()), 0};
  if (offsets == nullptr) return run;
  for (const XMLElement* offset = offsets->FirstChildElement("Offset"); offset != nullptr;
       offset = offset->NextSiblingElement("Offset")) {
    const char* text = noted(offset->GetText());
    notes.offset_texts.emplace_back(text != nullptr ? text : "");
    ++run.count;
  }
  return run;
}

void Report_builder::enter(const Entry_parts& parts) {
  // The index is taken before emplace_back, so it refers to the trace about to be added.
  const std::size_t index = notes.traces.size();
  open_traces.push_back(index);
  Entry_trace& trace = notes.traces.emplace_back();
  trace.entry = parts.entry;
  trace.address_before = parts.address != nullptr ? noted(parts.address->GetText()) : nullptr;
  trace.offsets_before = noted_offsets(parts.offsets);
  trace.pointer = parts.offsets != nullptr;
  if (parts.has_script) {
    warn_about(index, Warning_kind::script,
               "the entry's Auto Assembler script is not converted: addresses written inside it stay as they are",
               "have Auto Assembler scripts, which are not converted: addresses written inside them stay as they are");
  }
}

std::size_t Report_builder::take_current() {
  // Needs a matching enter: it closes the most recently opened trace.
  const std::size_t index = open_traces.back();
  open_traces.pop_back();
  return index;
}

void Report_builder::warn_about(std::size_t trace, Warning_kind kind, std::string message, std::string cause) {
  const Entry_place place = place_of(*notes.traces[trace].entry);
  // The trace index is stored beside the warning so finish can sort warnings by entry.
  Warning& warning = entry_warnings.emplace_back(trace, Warning{kind, place.line, std::move(message), place.record}).second;
  warning.cause = std::move(cause);
  warning.entry = trace;
}

void Report_builder::converted(const Entry_outcome& outcome) {
  const std::size_t index = take_current();
  Entry_trace& trace = notes.traces[index];
  // An entry that was not converted is marked unchanged, keeps its outcome kind, and gets no
  // location or warnings.
  if (outcome.kind != Entry_outcome::converted) {
    trace.status = Entry_status::unchanged;
    trace.kind = outcome.kind;
    return;
  }
  trace.status = Entry_status::converted;
  trace.offsets_after = noted_offsets(outcome.offsets);
  const std::string_view address_before = trace.address_before != nullptr ? trace.address_before : "";
  if (std::string other = other_module_warning(address_before, source); !other.empty()) {
    warn_about(index, Warning_kind::other_module, std::move(other));
  }
  if (outcome.dropped_offsets > 0) {
    ++pointer_paths;
    // The level count is the dropped offsets plus one: two dropped offsets make a path of three
    // levels.
    longest_path = std::max(longest_path, outcome.dropped_offsets + 1);
    // Stays true only while every pointer path's address base matches the source pointer's base,
    // ignoring case.
    paths_from_source =
        paths_from_source && equal_ignoring_case(address_base(address_before), address_base(source.get_offset()));
  }
  if (!outcome.location) return;
  trace.located = true;
  trace.location = *outcome.location;
  ++located;
  if (outside(*outcome.location, source)) {
    ++outside_memory;
    const std::string memory =
        "the console's memory (0 to " + location_text(static_cast<std::int64_t>(source.get_memory_size()) - 1) + ")";
    warn_about(index, Warning_kind::outside_memory,
               "location " + location_text(*outcome.location) + " is outside " + memory, "lie outside " + memory);
  }
}

void Report_builder::failed(std::string reason) {
  Entry_trace& trace = notes.traces[take_current()];
  trace.status = Entry_status::failed;
  // The index into notes.failures where the reason is about to be stored.
  trace.failure = static_cast<std::uint32_t>(notes.failures.size());
  notes.failures.push_back(std::move(reason));
}

std::string Report_builder::reason_of_current_failure(const Entry_parts& entry) const {
  return failure_reason(entry, target, mode, current_failure_cause());
}

std::string Report_builder::reason_of(const Entry_parts& entry, Entry_outcome::Refusal refusal) const {
  return failure_reason(entry, target, mode, refusal_cause(refusal, source));
}

Report Report_builder::finish(const tinyxml2::XMLDocument& document) {
  // Warnings about entries in the order of their entries, those about the whole table after them.
  std::stable_sort(entry_warnings.begin(), entry_warnings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Report report;
  for (auto& [trace, warning] : entry_warnings) report.warnings.push_back(std::move(warning));

  report.binary_version = binary_version(document);
  report.located_entries = located;
  report.entries_outside_memory = outside_memory;
  report.encoding = declared_encoding(document);
  // Adds the source-mismatch warning when does_not_fit judges the share of outside entries too
  // high. Like the other table-wide warnings, it comes after all entry warnings.
  if (report.does_not_fit()) {
    report.warnings.push_back({Warning_kind::source_mismatch, std::nullopt,
                               std::to_string(report.entries_outside_memory) + " of " +
                                   std::to_string(report.located_entries) +
                                   " converted entries are outside the console's memory: the table may have been "
                                   "made for another emulator than " + source.get_label()});
  }
  if (pointer_paths > 0) {
    report.warnings.push_back(
        {Warning_kind::pointer_path, std::nullopt,
         std::to_string(pointer_paths) + (pointer_paths == 1 ? " entry" : " entries") +
             " followed a pointer path of up to " + std::to_string(longest_path) + " levels" +
             (paths_from_source ? " inside " + source.get_label() : "") + "; under " + target.get_label() +
             "'s pointer each keeps only its first Offset, the one into console memory"});
  }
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
  const bool keeps_document = kept_document != nullptr;
  // notes and kept_document are moved out here, so the builder is spent after finish.
  report.entries = Entry_list(std::make_shared<Document_entries>(std::move(kept_document), std::move(notes)));
  // Without a kept document, the report is returned standalone, its entries copied out of the
  // Document_entries just built.
  if (!keeps_document) return report.standalone();
  return report;
}

}  // namespace tabvox
