#include "convert/base_manager.h"

#include <tinyxml2.h>

#include <exception>
#include <memory>
#include <string>

#include "report/report_builder.h"
#include "rewrite/entry_markup.h"
#include "table/entry_walk.h"

using tinyxml2::XMLElement;

Base_manager::Base_manager(Emulator* source, Emulator* target, MODE mode)
    : mode(mode), source(source), target(target) {}

Base_manager::Base_manager(EMU_ID source_id, EMU_ID target_id, MODE mode) : mode(mode) {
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

tabvox::Report Base_manager::convert(tinyxml2::XMLDocument* document) {
  refuse_other_consoles();
  tabvox::Report_builder report(*source, *target, mode);
  return converted(*document, report);
}

tabvox::Report Base_manager::convert(const std::shared_ptr<tinyxml2::XMLDocument>& document) {
  refuse_other_consoles();
  tabvox::Report_builder report(*source, *target, mode, document);
  return converted(*document, report);
}

tabvox::Report Base_manager::converted(tinyxml2::XMLDocument& document, tabvox::Report_builder& report) {
  source->remove_own_entries(document);
  // What the target adds may be in the table already (a table for any emulator, or a consoleRAM
  // symbol it must not keep): it goes first, so that it is neither there twice nor reported.
  if (target != source) target->remove_own_entries(document);
  convert_code(tabvox::table_entries(document), report);
  tabvox::Report result = report.finish(document);
  // A table with failing entries is not saved: it gets nothing more. What is added comes after
  // the walk and touches none of the entries the report reads.
  if (result.count(tabvox::Entry_status::failed) == 0) target->add_own_entries(document);
  return result;
}

void Base_manager::refuse_other_consoles() const {
  if (!source->same_console(*target)) throw std::string("Unmatched Console Type");
}

void Base_manager::convert_code(XMLElement* entries, tabvox::Report_builder& report) {
  tabvox::walk_entries(
      entries, [&report](const tabvox::Entry_parts& entry) { report.enter(entry); },
      [this, &report](const tabvox::Entry_parts& entry) { convert_entry(entry, report); });
}

// The number parser's exceptions stop here, at the entry that raised them: the report tells the
// entry's failure and the walk goes on.
void Base_manager::convert_entry(const tabvox::Entry_parts& entry, tabvox::Report_builder& report) {
  if (std::string markup = tabvox::markup_in_texts(entry); !markup.empty()) return report.failed(std::move(markup));
  tabvox::Entry_outcome outcome;
  try {
    outcome = target->rewrite(entry, source, mode);
  } catch (const std::exception&) {
    return report.failed(report.reason_of_current_failure(entry));
  }
  if (outcome.kind == tabvox::Entry_outcome::refused) return report.failed(report.reason_of(entry, outcome.refusal));
  report.converted(outcome);
}

std::vector<Emulator*> Base_manager::get_all_emulator() {
  std::vector<Emulator*> all;
  for (int id = EPSXE_205; id <= last_catalogue_id; ++id) all.push_back(Emulator::get_instance(static_cast<EMU_ID>(id)));
  return all;
}
