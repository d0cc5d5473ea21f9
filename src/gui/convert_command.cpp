#include "convert_command.h"

#include <QFileInfo>

#include <optional>

#include "any/any_emulator.h"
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
  if (request.source == nullptr || request.target == nullptr) return no_emulators_text;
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

// The profile a table that does not fit its source may be converted from instead: the one that
// fits best, when it can convert to the chosen target. The any-profiles all fit alike, so the one
// of the target's console stands for them, but not for a target that is one itself.
Emulator* offered_instead(Emulator* fitting, const Convert_request& request) {
  if (fitting != nullptr && tabvox::is_any_profile(*fitting)) {
    fitting = tabvox::is_any_profile(*request.target) ? nullptr : any_profile_of(*request.target);
  }
  if (fitting == nullptr || fitting == request.source || !fitting->same_console(*request.target)) return nullptr;
  return fitting;
}

// Converts, and asks what to do when the table does not fit its source: convert it all the same,
// or from the profile it fits (shown in the source picker by `show_source`). None when the user
// cancels.
std::optional<Conversion_outcome> convert_asking(Convert_request request, const QString& save_file, QWidget* window,
                                                 Kept_table& table, const std::function<void(Emulator*)>& show_source) {
  bool force = false;
  while (true) {
    // A target that takes only relative addresses never reads the mode.
    Conversion_outcome outcome = convert(table.for_conversion(request.load_file), request.source, request.target,
                                         request.mode.value_or(RELATIVE), save_file, force);
    if (!outcome.misfit) return outcome;
    Emulator* fitting = offered_instead(outcome.fitting, request);
    switch (ask_about_misfit(window, outcome.text, fitting == nullptr ? QString() : short_label(fitting))) {
      case Misfit_answer::cancel:
        return std::nullopt;
      case Misfit_answer::convert_anyway:
        force = true;
        break;
      case Misfit_answer::use_fitting:
        request.source = fitting;
        show_source(fitting);
        break;
    }
  }
}

}  // namespace

void run_convert_command(const Convert_request& request, QWidget* window, Kept_table& table,
                         const std::function<void(Emulator*)>& show_source) {
  if (const QString missing = missing_choice(request); !missing.isEmpty()) {
    show_message(window, missing);
    return;
  }
  const QString save_file = output_path(request);
  const bool asked_already = request.save_confirmed && save_file == request.save_file;
  if (!asked_already && !confirm_replace(window, save_file, request.load_file)) return;
  const std::optional<Conversion_outcome> outcome = convert_asking(request, save_file, window, table, show_source);
  if (!outcome) return;
  if (outcome->saved_folder.isEmpty()) {
    show_message(window, outcome->text);
  } else {
    show_saved(window, {outcome->text, outcome->report, outcome->saved_folder, outcome->warned});
  }
}
