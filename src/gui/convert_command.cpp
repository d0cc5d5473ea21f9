#include "convert_command.h"

#include <exception>
#include <optional>

#include "conversion_job.h"
#include "globals.h"
#include "message_box.h"
#include "report_text.h"

namespace {

const std::string no_emulators_text = "Please select two types of Emulators to convert";
const std::string no_table_text = "Please select CT file to convert";
const std::string no_style_text = "Please select Static or Relatic address";

std::optional<MODE> chosen_style(const Converter_panel& panel) {
  if (panel.radio_static->isChecked()) return STATIC;
  if (panel.radio_relative->isChecked()) return RELATIVE;
  return std::nullopt;
}

std::string not_converted(const std::string& cause) {
  return "Could not convert " + load_file + "\n" + cause + "\nNothing was written.";
}

// The window must keep running whatever the conversion meets.
std::string conversion_outcome(Emulator* source, Emulator* target, MODE mode) {
  try {
    return convert(source, target, mode);
  } catch (const std::exception& e) {
    return not_converted(e.what());
  }
}

constexpr std::size_t most_failed_entries_shown = 10;

}  // namespace

std::string convert(Emulator* source, Emulator* target, MODE mode) {
  const tabvox::Job_result result = tabvox::convert_file(source, target, mode, load_file, save_file);
  if (!result.failure) return result.message;
  const tabvox::Job_failure& failure = *result.failure;
  switch (failure.stage) {
    case tabvox::Job_stage::load: return result.message + "Could not read " + failure.path + ": " + failure.reason;
    case tabvox::Job_stage::save: return result.message + "Could not write " + failure.path + ": " + failure.reason;
    case tabvox::Job_stage::convert: break;
  }
  const bool entries_failed = result.report.count(tabvox::Entry_status::failed) > 0;
  return not_converted(entries_failed ? tabvox::failed_entries_text(result.report, most_failed_entries_shown)
                                      : failure.reason);
}

void run_convert_command(const Converter_panel& panel) {
  load_file = panel.filename_load->text().toStdString();
  save_file = panel.filename_save->text().toStdString();
  Emulator* source = selected_profile(panel.combobox_from);
  Emulator* target = selected_profile(panel.combobox_to);
  // The chooser is shown only for static-address targets; the others are always written relative.
  const bool style_needed = !panel.radio_static->isHidden();
  const std::optional<MODE> style = chosen_style(panel);

  std::string message;
  if (source == nullptr || target == nullptr) {
    message = no_emulators_text;
  } else if (load_file.empty()) {
    message = no_table_text;
  } else if (style_needed && !style) {
    message = no_style_text;
  } else {
    message = conversion_outcome(source, target, style.value_or(RELATIVE));
  }
  show_message(panel.convert->window(), message);
}
