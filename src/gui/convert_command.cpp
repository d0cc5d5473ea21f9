#include "convert_command.h"

#include <exception>
#include <optional>

#include "conversion_job.h"
#include "globals.h"
#include "path_text.h"
#include "message_box.h"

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

// A failing entry is reported to the user; the window must keep running either way.
std::string conversion_outcome(Emulator* source, Emulator* target, MODE mode) {
  try {
    return convert(source, target, mode);
  } catch (const std::exception& e) {
    return not_converted(e.what());
  } catch (const std::string& e) {
    return not_converted(e);
  }
}

}  // namespace

std::string convert(Emulator* source, Emulator* target, MODE mode) {
  std::filesystem::path save_path = tabvox::path_from_text(save_file);
  const tabvox::Job_result result =
      tabvox::convert_file(source, target, mode, tabvox::path_from_text(load_file), save_path);
  save_file = tabvox::path_text(save_path);
  return result.saved ? result.message : result.message + result.problem;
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
