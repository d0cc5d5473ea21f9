#include "convert_command.h"

#include <QFileInfo>
#include <QStringList>

#include "message_box.h"
#include "profile_label.h"
#include "table_conversion.h"
#include "window_profiles.h"

namespace {

const QString no_emulators_text = QStringLiteral("Please select two types of Emulators to convert");
const QString no_table_text = QStringLiteral("Please select CT file to convert");
const QString no_style_text = QStringLiteral("Please select Static or Relatic address");

// The first choice that is missing, in the order the user makes them; empty when none is.
QString missing_choice(const Convert_request& request) {
  if (!request.source || !request.target) return no_emulators_text;
  if (request.load_file.isEmpty()) return no_table_text;
  if (request.style_needed && !request.mode) return no_style_text;
  return {};
}

// A typed name without an extension gets one, as the save dialog gives it.
QString with_table_extension(const QString& path) {
  const QFileInfo info(path);
  if (info.fileName().isEmpty() || info.fileName().contains(u'.') || info.isDir()) return path;
  return path + QStringLiteral(".ct");
}

QString output_path(const Convert_request& request) {
  if (request.save_file.isEmpty()) return derived_save_path(request.load_file);
  return with_table_extension(beside_input(request.save_file, request.load_file));
}

// The panel's choices as the core's request. A name picked in the save dialog was asked about
// there already.
tabvox::Request core_request(const Convert_request& request, QWidget* window) {
  const QString save_file = output_path(request);
  const bool asked_already = request.save_confirmed && save_file == request.save_file;
  tabvox::Request core;
  core.profiles = &window_profiles();
  core.source = *request.source;
  core.target = *request.target;
  // A target that takes only relative addresses never reads the mode.
  core.mode = request.mode.value_or(RELATIVE);
  core.output = {tabvox::Output::Kind::path, file_path_of(save_file)};
  core.may_replace = [window, asked_already](const tabvox::Replace_question& question) {
    return asked_already || confirm_replace(window, text_of(question.output), question.output_is_input);
  };
  return core;
}

QStringList offer_labels(const tabvox::Outcome& outcome) {
  QStringList labels;
  for (const Emulator* offer : outcome.offers) labels << short_label(offer);
  return labels;
}

void show_outcome(QWidget* window, const tabvox::Outcome& outcome, bool to_any) {
  if (outcome.status == tabvox::Status::declined) return;
  if (outcome.status != tabvox::Status::converted) {
    show_message(window, failure_text(outcome));
    return;
  }
  show_saved(window, {saved_text(outcome, to_any), report_maker(outcome), QFileInfo(text_of(outcome.output)).absolutePath(),
                      !outcome.report.warnings.empty()});
}

}  // namespace

// A table that was not converted is asked about until it is, or the user lets it be: converted
// all the same, or from a profile it fits, which the source picker then shows. A profile of
// another console than the target's leaves the target to be chosen.
void run_convert_command(const Convert_request& request, QWidget* window, Kept_table& table,
                         const std::function<void(Emulator*)>& show_source) {
  if (const QString missing = missing_choice(request); !missing.isEmpty()) {
    show_message(window, missing);
    return;
  }
  tabvox::Request core = core_request(request, window);
  const bool to_any = core.target.kind == tabvox::Target::Kind::any;
  while (true) {
    core.inputs = {table.for_conversion(request.load_file)};
    const tabvox::Outcome outcome = tabvox::run_one(core);
    if (outcome.status != tabvox::Status::refused) return show_outcome(window, outcome, to_any);
    const Refusal_answer answer =
        ask_about_refusal(window, refusal_text(outcome), offer_labels(outcome), outcome.forceable());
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
