#include "convert_command.h"

#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <vector>

#include "message_box.h"
#include "profile_label.h"
#include "report_view.h"
#include "results_view.h"
#include "table_conversion.h"
#include "window_profiles.h"

namespace {

// The fixed first lines, and what to do about them on the second.
const QString no_emulators_text = QStringLiteral("Please select two types of Emulators to convert");
const QString no_table_text = QStringLiteral("Please select CT file to convert");
const QString no_style_text = QStringLiteral("Please select Static or Relatic address");

QString which_emulators(const Convert_request& request) {
  if (!request.source && !request.target) {
    return QStringLiteral("Choose the emulator the table was made for under \"Convert from\", then the one to convert "
                          "it to under \"Convert to\".");
  }
  if (!request.source) return QStringLiteral("Choose the emulator the table was made for under \"Convert from\".");
  return QStringLiteral("Choose the emulator to convert the table to under \"Convert to\".");
}

QString what_styles_mean(const Convert_request& request) {
  const QString target = short_label(request.target->profile);
  return QStringLiteral("Static: each entry gets the fixed address where %1 keeps that place of console memory. "
                        "Relative: each entry goes through %1's pointer to console memory, plus its place in it.")
      .arg(target);
}

// The first choice that is missing, in the order the user makes them; empty when none is.
QString missing_choice(const Convert_request& request) {
  if (!request.source || !request.target) return no_emulators_text + u'\n' + which_emulators(request);
  if (request.tables.isEmpty()) {
    return no_table_text + QStringLiteral("\nChoose one or more tables with Browse… beside \"Cheat tables to convert\", "
                                          "or drop them onto the window.");
  }
  if (request.style_needed && !request.mode) return no_style_text + u'\n' + what_styles_mean(request);
  return {};
}

// A typed name without an extension gets one, as the save dialog gives it.
QString with_table_extension(const QString& path) {
  const QFileInfo info(path);
  if (info.fileName().isEmpty() || info.fileName().contains(u'.') || info.isDir()) return path;
  return path + QStringLiteral(".ct");
}

QString output_path(const Convert_request& request) {
  const QString& table = request.tables.front();
  if (request.save_file.isEmpty()) return derived_save_path(table);
  return with_table_extension(beside_input(request.save_file, table));
}

// The panel's choices as the core's request, without its tables and their output.
tabvox::Request core_request(const Convert_request& request) {
  tabvox::Request core;
  core.profiles = &window_profiles();
  core.source = *request.source;
  core.target = *request.target;
  // A target that takes only relative addresses never reads the mode.
  core.mode = request.mode.value_or(RELATIVE);
  return core;
}

bool to_any(const tabvox::Request& core) { return core.target.kind == tabvox::Target::Kind::any; }

QStringList offer_labels(const tabvox::Outcome& outcome) {
  QStringList labels;
  for (const Emulator* offer : outcome.offers) labels << short_label(offer);
  return labels;
}

void show_outcome(QWidget* window, tabvox::Outcome outcome, bool to_any) {
  if (outcome.status == tabvox::Status::declined) return;
  const QString text = outcome_words(outcome, to_any).text;
  const auto kept = std::make_shared<const tabvox::Outcome>(std::move(outcome));
  const bool converted = kept->status == tabvox::Status::converted;
  Outcome_box box;
  box.text = text;
  box.warned = converted && !kept->report.warnings.empty();
  if (kept->read() && !kept->report.entries.empty()) box.open_report = [kept](QWidget* over) { show_report(over, kept); };
  if (converted) box.folder = QFileInfo(text_of(kept->output)).absolutePath();
  show_outcome_box(window, box);
}

// A table that was not converted is asked about until it is, or the user lets it be: converted
// all the same, or from a profile it fits, which the source picker then shows. A profile of
// another console than the target's leaves the target to be chosen.
void convert_one(const Convert_request& request, tabvox::Request core, QWidget* window, Kept_table& table,
                 const std::function<void(Emulator*)>& show_source) {
  const QString& path = request.tables.front();
  const QString save_file = output_path(request);
  const bool asked_already = request.save_confirmed && save_file == request.save_file;
  core.output = {tabvox::Output::Kind::path, file_path_of(save_file)};
  core.may_replace = [window, asked_already](const tabvox::Replace_question& question) {
    return asked_already || confirm_replace(window, text_of(question.output), question.output_is_input);
  };
  while (true) {
    core.inputs = {table.for_conversion(path)};
    tabvox::Outcome outcome = tabvox::run_one(core);
    if (outcome.status != tabvox::Status::refused) return show_outcome(window, std::move(outcome), to_any(core));
    const Refusal_answer answer =
        ask_about_refusal(window, outcome_words(outcome, false).text, offer_labels(outcome), outcome.forceable());
    switch (answer.kind) {
      case Refusal_answer::cancel:
        return;
      case Refusal_answer::convert_anyway:
        core.force = true;
        break;
      case Refusal_answer::use_offer: {
        Emulator* offer = outcome.offers[static_cast<std::size_t>(answer.offer)];
        show_source(offer);
        if (core.target.profile != nullptr && !offer->same_console(*core.target.profile)) return;
        core.source = tabvox::Source::of(offer);
        break;
      }
    }
  }
}

// Asks about each file an output would replace, until the user answers "Replace All".
std::function<bool(const tabvox::Replace_question&)> ask_each_or_all(QWidget* window) {
  return [window, all = std::make_shared<bool>(false)](const tabvox::Replace_question& question) {
    if (*all) return true;
    const Replace_answer answer = ask_replace(window, text_of(question.output), question.output_is_input, true);
    *all = answer == Replace_answer::replace_all;
    return answer != Replace_answer::keep;
  };
}

// One request for every table, each saved under its derived name; the list of outcomes converts a
// refused one again from a profile it fits, or all the same.
void convert_several(const Convert_request& request, tabvox::Request core, QWidget* window, Kept_tables& tables) {
  core.output = {tabvox::Output::Kind::derived, {}};
  core.may_replace = ask_each_or_all(window);
  for (const QString& path : request.tables) core.inputs.push_back(tables.at(path).for_conversion(path));
  std::vector<tabvox::Outcome> outcomes;
  // Copies of the texts each report shows, rather than every table's whole document.
  tabvox::run(core, [&outcomes](tabvox::Outcome&& outcome) {
    outcome.report = outcome.report.standalone();
    outcomes.push_back(std::move(outcome));
  });
  core.inputs.clear();
  core.may_replace = [window](const tabvox::Replace_question& question) {
    return confirm_replace(window, text_of(question.output), question.output_is_input);
  };
  show_results(window, std::move(outcomes), to_any(core),
               [core, &tables](const tabvox::Outcome& before, Emulator* source, bool force) {
                 tabvox::Request again = core;
                 const QString path = text_of(before.input);
                 again.inputs = {tables.at(path).for_conversion(path)};
                 if (source != nullptr) again.source = tabvox::Source::of(source);
                 again.force = force;
                 tabvox::Outcome outcome = tabvox::run_one(again);
                 outcome.report = outcome.report.standalone();
                 return outcome;
               });
}

}  // namespace

void run_convert_command(const Convert_request& request, QWidget* window, Kept_tables& tables,
                         const std::function<void(Emulator*)>& show_source) {
  if (const QString missing = missing_choice(request); !missing.isEmpty()) {
    show_message(window, missing);
    return;
  }
  const tabvox::Request core = core_request(request);
  if (request.tables.size() == 1) return convert_one(request, core, window, tables.at(request.tables.front()), show_source);
  convert_several(request, core, window, tables);
}
