#include "converter_panel.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QSignalBlocker>

#include <initializer_list>

#include "globals.h"
#include "modal_window.h"
#include "output_box.h"
#include "profile_label.h"
#include "remembered_choices.h"
#include "table_conversion.h"
#include "table_list.h"
#include "tabvox/outcome_text.h"
#include "window_profiles.h"

namespace {

const std::string open_title = "Open CT file";
const std::string open_confirm = "open";
const std::string save_title = "Save CT file";
const std::string save_confirm = "save";

// The path the save dialog last put into "filename_save", which it asked about replacing.
const char* const confirmed_path = "confirmed_path";
// Set on the source picker while a profiles file is read again: the target chosen stays as it was.
const char* const keeping_target = "keeping_target";

// For a PlayStation source with no target yet: today's Duckstation, which exports RAM.
const QString default_psx_target = QStringLiteral("duckstation-ram");

// What the "Any emulator" item of a picker holds: the id of the any-profiles, one per console.
const QString any_item = QString::number(tabvox::any_id);

// How the source picker's choice was made (a tabvox::Source::Origin): by the user, unless the
// window made it for them, from the choices remembered or from a table's detection.
const char* const source_origin = "source_origin";
const char* const origin_to_come = "origin_to_come";

using Origin = tabvox::Source::Origin;

Origin origin_of(const QComboBox* picker) {
  const QVariant origin = picker->property(source_origin);
  return origin.isValid() ? static_cast<Origin>(origin.toInt()) : Origin::chosen;
}

bool any_chosen(const QComboBox* picker) { return picker->currentData().toString() == any_item; }

// Fills a picker without reporting a selection: Qt selects the first item added to an empty box.
// `with_any` adds "Any emulator" last.
template <class Keep>
void fill_picker(QComboBox* picker, Keep keep, bool with_any) {
  const QSignalBlocker quiet(picker);
  picker->clear();
  for (const Emulator* profile : emulator_list) {
    if (keep(profile)) picker->addItem(profile_label(profile), QString::fromStdString(profile->get_sid()));
  }
  if (with_any) picker->addItem(QStringLiteral("%1 %2").arg(tabvox::any_name, tabvox::any_version), any_item);
  picker->setCurrentIndex(-1);
}

bool every_profile(const Emulator*) { return true; }
bool no_profile(const Emulator*) { return false; }

void select_item(QComboBox* picker, const QString& item) {
  const int index = item.isEmpty() ? -1 : picker->findData(item);
  if (index >= 0) picker->setCurrentIndex(index);
}

void select_profile(QComboBox* picker, const Emulator* profile) {
  if (profile != nullptr) select_item(picker, QString::fromStdString(profile->get_sid()));
}

// Selects in the source picker on the user's behalf: the choice then counts as made that way.
template <class Select>
void select_source_as(QComboBox* picker, Origin origin, Select select) {
  picker->setProperty(origin_to_come, static_cast<int>(origin));
  select();
  picker->setProperty(origin_to_come, QVariant());
  picker->setProperty(source_origin, static_cast<int>(origin));
}

// A choice in the source picker is the user's unless the window makes it for them.
void note_source_origin(QComboBox* picker) {
  const QVariant coming = picker->property(origin_to_come);
  picker->setProperty(source_origin, coming.isValid() ? coming.toInt() : static_cast<int>(Origin::chosen));
}

// A picker's choice as it is remembered: by profile key, "any" for "Any emulator".
QString chosen_key(const QComboBox* picker) {
  return any_chosen(picker) ? QString::fromLatin1(tabvox::any_key) : profile_key(selected_profile(picker));
}

void select_key(QComboBox* picker, const QString& key) {
  if (key == QLatin1String(tabvox::any_key)) return select_item(picker, any_item);
  select_profile(picker, profile_for_key(key));
}

void set_chooser_visible(const Converter_panel& panel, bool visible) {
  for (QWidget* widget : std::initializer_list<QWidget*>{panel.radio_static, panel.radio_relative, panel.label_static,
                                                         panel.label_relative, panel.info}) {
    widget->setVisible(visible);
  }
}

std::optional<MODE> chosen_style(const Converter_panel& panel) {
  if (panel.radio_static->isChecked()) return STATIC;
  if (panel.radio_relative->isChecked()) return RELATIVE;
  return std::nullopt;
}

// A click on a radio button's caption checks the button, as a click on a button's own text would.
class Caption_click : public QObject {
 public:
  Caption_click(QLabel* caption, QRadioButton* button) : QObject(caption), button(button) {
    caption->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && button->isEnabled()) button->click();
    return QObject::eventFilter(watched, event);
  }

 private:
  QRadioButton* button;
};

void show_info(QListWidget* info, const QStringList& lines) {
  info->clear();
  info->addItems(lines);
}

void remember_pickers(const Converter_panel& panel) {
  remember(Choice::source, chosen_key(panel.combobox_from));
  remember(Choice::target, chosen_key(panel.combobox_to));
}

// Only a target with console memory at a fixed address can take either output style.
void update_chooser(const Converter_panel& panel) {
  const Emulator* target = selected_profile(panel.combobox_to);
  set_chooser_visible(panel, target != nullptr && target->is_static());
  remember_pickers(panel);
}

// The target picker offers every profile of the source's console, the source included, and "Any
// emulator" of that console. "Any emulator" as the source reads a table of any console back into
// one emulator, so then every profile is offered, and "Any emulator" again, which refreshes the
// table's finder of console memory. The chosen target stays when it is offered again.
void rebuild_target_list(const Converter_panel& panel) {
  if (panel.combobox_from->currentIndex() < 0) return;
  const QString target = panel.combobox_to->currentData().toString();
  if (any_chosen(panel.combobox_from)) {
    fill_picker(panel.combobox_to, every_profile, true);
  } else {
    const Emulator* source = selected_profile(panel.combobox_from);
    fill_picker(panel.combobox_to, [source](const Emulator* p) { return p->same_console(*source); }, true);
  }
  {
    const QSignalBlocker quiet(panel.combobox_to);
    select_item(panel.combobox_to, target);
  }
  update_chooser(panel);
}

void offer_default_target(const Converter_panel& panel) {
  if (panel.combobox_to->currentIndex() >= 0 || panel.combobox_from->property(keeping_target).toBool()) return;
  const Emulator* source = selected_profile(panel.combobox_from);
  if (source != nullptr && source->get_console_name() == "PSX") select_key(panel.combobox_to, default_psx_target);
}

// All three are read before any is applied: applying the source clears the remembered target.
void restore_choices(const Converter_panel& panel) {
  const QString source = remembered(Choice::source);
  const QString target = remembered(Choice::target);
  const std::optional<MODE> style = style_for_key(remembered(Choice::style));
  select_source_as(panel.combobox_from, Origin::remembered, [&] { select_key(panel.combobox_from, source); });
  select_key(panel.combobox_to, target);
  if (style) (*style == RELATIVE ? panel.radio_relative : panel.radio_static)->setChecked(true);
}

void preselect_source(const Converter_panel& panel, const Emulator* source) {
  select_source_as(panel.combobox_from, Origin::preselected, [&] { select_profile(panel.combobox_from, source); });
}

// One table: which profile it looks made for, or why it cannot be read.
QString one_table_line(const Converter_panel& panel, const QString& path, bool may_choose_source, bool tell_problems) {
  const tabvox::Table_detection found = panel.tables->at(path).detection(path);
  if (found.problem) return tell_problems ? early_word(*found.problem) : QString();
  if (may_choose_source && found.only_fit != nullptr && panel.combobox_from->currentIndex() < 0) {
    preselect_source(panel, found.only_fit);  // which tells it again, for the new source
    return panel.detection->text();
  }
  const std::optional<tabvox::Source> source = chosen_source(panel);
  return QString::fromStdString(tabvox::detection_line(found.detection, source.value_or(tabvox::Source::detected())));
}

// Several tables: how many, the profile they all fit when they do, and those that cannot be read.
QString several_tables_line(const Converter_panel& panel, const QStringList& paths, bool may_choose_source,
                            bool tell_problems) {
  QStringList problems;
  Emulator* common = nullptr;
  bool one_fit = true;
  for (const QString& path : paths) {
    const tabvox::Table_detection found = panel.tables->at(path).detection(path);
    if (found.problem) {
      problems << early_word(*found.problem);
    } else {
      one_fit = one_fit && found.only_fit != nullptr && (common == nullptr || common == found.only_fit);
      common = found.only_fit;
    }
  }
  one_fit = one_fit && common != nullptr;
  if (may_choose_source && one_fit && panel.combobox_from->currentIndex() < 0) preselect_source(panel, common);
  QString line = QStringLiteral("%1 tables").arg(paths.size());
  if (one_fit && problems.isEmpty()) line += QStringLiteral(", all looking made for %1").arg(short_label(common));
  if (!tell_problems || problems.isEmpty()) return line;
  line += QStringLiteral("; ") + problems.front();
  if (problems.size() > 1) line += QStringLiteral(" (and %1 more)").arg(problems.size() - 1);
  return line;
}

// Says under the box what the tables look made for, or why one cannot be read, in the words a
// conversion would use; a new table chooses the source when none is chosen yet and one profile
// fits best. A path being typed names no file yet: what is wrong with it waits until the typing ends.
void update_guess(const Converter_panel& panel, bool may_choose_source, bool tell_problems = true) {
  const QStringList paths = tables_in(panel.filename_load->text());
  panel.tables->keep_only(paths);
  if (paths.isEmpty()) return panel.detection->clear();
  panel.detection->setText(paths.size() == 1
                               ? one_table_line(panel, paths.front(), may_choose_source, tell_problems)
                               : several_tables_line(panel, paths, may_choose_source, tell_problems));
}

void start_in(QFileDialog* dialog, const QString& folder, const QString& name) {
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog->setDirectory(folder);
  if (!name.isEmpty()) dialog->selectFile(name);
}

void browse_for_input(const Converter_panel& panel) {
  QFileDialog* dialog = showLoadFileWindow(open_title, open_confirm, panel.filename_load, true);
  start_in(dialog, remembered(Choice::open_folder), {});
}

// Saving starts from the output named so far, else beside the input under the derived name.
void browse_for_output(const Converter_panel& panel) {
  const QString input = tables_in(panel.filename_load->text()).value(0);
  const QString named = panel.filename_save->text();
  const QString output = named.isEmpty() ? QString() : beside_input(named, input);
  Table_file_dialog* dialog = showLoadFileWindow(save_title, save_confirm, panel.filename_save, false);
  dialog->set_input(input);
  QObject::connect(dialog, &QFileDialog::fileSelected, panel.filename_save, [panel] { note_output_named(panel); });
  if (!output.isEmpty()) {
    start_in(dialog, QFileInfo(output).absolutePath(), QFileInfo(output).fileName());
  } else if (!input.isEmpty()) {
    start_in(dialog, QFileInfo(input).absolutePath(), QFileInfo(derived_save_path(input)).fileName());
  } else {
    start_in(dialog, remembered(Choice::save_folder), {});
  }
}

}  // namespace

std::optional<tabvox::Source> chosen_source(const Converter_panel& panel) {
  const Origin origin = origin_of(panel.combobox_from);
  if (any_chosen(panel.combobox_from)) return tabvox::Source::any(origin);
  Emulator* source = selected_profile(panel.combobox_from);
  if (source == nullptr) return std::nullopt;
  return tabvox::Source::of(source, origin);
}

std::optional<tabvox::Target> chosen_target(const Converter_panel& panel) {
  if (any_chosen(panel.combobox_to)) return tabvox::Target::any();
  Emulator* target = selected_profile(panel.combobox_to);
  if (target == nullptr) return std::nullopt;
  return tabvox::Target::of(target);
}

Emulator* selected_profile(const QComboBox* picker) {
  const std::string sid = picker->currentData().toString().toStdString();
  if (sid.empty()) return nullptr;
  for (Emulator* profile : emulator_list) {
    if (profile->get_sid() == sid) return profile;
  }
  return nullptr;
}

void choose_source(const Converter_panel& panel, const Emulator* source) {
  select_source_as(panel.combobox_from, Origin::chosen, [&] { select_profile(panel.combobox_from, source); });
}

Convert_request panel_request(const Converter_panel& panel) {
  const QString save_file = panel.filename_save->text();
  return {
      .source = chosen_source(panel),
      .target = chosen_target(panel),
      // The chooser is shown only for static-address targets; the others are always written relative.
      .style_needed = !panel.radio_static->isHidden(),
      .mode = chosen_style(panel),
      .tables = tables_in(panel.filename_load->text()),
      .save_file = save_file,
      .save_confirmed = !save_file.isEmpty() && save_file == panel.filename_save->property(confirmed_path).toString(),
  };
}

// The info box explains the style chosen; the buttons' tooltips explain both.
void explain_styles(const Converter_panel& panel) {
  const QString fixed = QStringLiteral("Each entry gets one fixed address in the emulator's memory");
  const QString pointer = QStringLiteral("Each entry goes through the emulator's pointer to console memory");
  for (QWidget* widget : std::initializer_list<QWidget*>{panel.radio_static, panel.label_static}) widget->setToolTip(fixed);
  for (QWidget* widget : std::initializer_list<QWidget*>{panel.radio_relative, panel.label_relative}) {
    widget->setToolTip(pointer);
  }
  // Switching styles reports the unchecked button first, so the checked one writes last.
  QObject::connect(panel.radio_static, &QRadioButton::toggled, panel.info,
                   [info = panel.info, fixed] { show_info(info, {QStringLiteral("Emulator static Addresses"), fixed}); });
  QObject::connect(panel.radio_relative, &QRadioButton::toggled, panel.info, [info = panel.info] {
    show_info(info, {QStringLiteral("Addresses are actual"), QStringLiteral("Console Memory Offsets")});
  });
}

void wire_panel(const Converter_panel& panel) {
  set_chooser_visible(panel, false);
  fill_picker(panel.combobox_from, every_profile, true);
  fill_picker(panel.combobox_to, no_profile, false);
  new Caption_click(panel.label_static, panel.radio_static);
  new Caption_click(panel.label_relative, panel.radio_relative);
  explain_styles(panel);
  for (QRadioButton* style : {panel.radio_static, panel.radio_relative}) {
    QObject::connect(style, &QRadioButton::toggled, panel.info,
                     [panel] { remember(Choice::style, style_key(chosen_style(panel))); });
  }
  QObject::connect(panel.combobox_from, &QComboBox::currentIndexChanged, panel.combobox_to, [panel] {
    note_source_origin(panel.combobox_from);
    rebuild_target_list(panel);
    offer_default_target(panel);
    update_guess(panel, false);
  });
  // A path set by a dialog, a drop or the command line is chosen at once; one typed, when the
  // typing ends.
  QObject::connect(panel.filename_load, &QLineEdit::textChanged, panel.detection, [panel] {
    const bool typed = panel.filename_load->isModified();
    if (!typed) follow_input(panel);
    update_guess(panel, true, !typed);
  });
  QObject::connect(panel.filename_load, &QLineEdit::editingFinished, panel.detection, [panel] {
    if (!panel.filename_load->isModified()) return;
    panel.filename_load->setModified(false);
    follow_input(panel);
    update_guess(panel, true);
  });
  QObject::connect(panel.filename_save, &QLineEdit::textEdited, panel.filename_save, [panel] { note_output_named(panel); });
  QObject::connect(panel.combobox_to, &QComboBox::currentIndexChanged, panel.info, [panel] { update_chooser(panel); });
  QObject::connect(panel.browse_1, &QPushButton::clicked, panel.filename_load, [panel] { browse_for_input(panel); });
  QObject::connect(panel.browse_2, &QPushButton::clicked, panel.filename_save, [panel] { browse_for_output(panel); });
  restore_choices(panel);
}

// The choices are held by key across the reload: the ids of user profiles may change with it.
QString reload_profiles(const Converter_panel& panel) {
  const QString source = chosen_key(panel.combobox_from);
  const QString target = chosen_key(panel.combobox_to);
  panel.tables->forget();
  const Origin origin = origin_of(panel.combobox_from);
  const QString refused = load_profiles();
  fill_picker(panel.combobox_from, every_profile, true);
  fill_picker(panel.combobox_to, no_profile, false);
  set_chooser_visible(panel, false);
  panel.combobox_from->setProperty(keeping_target, true);
  select_source_as(panel.combobox_from, origin, [&] { select_key(panel.combobox_from, source); });
  panel.combobox_from->setProperty(keeping_target, QVariant());
  select_key(panel.combobox_to, target);
  remember_pickers(panel);
  return refused;
}

Table_file_dialog* showLoadFileWindow(const std::string& title, const std::string& confirm, QLineEdit* edit_box,
                                      bool must_exist) {
  auto* dialog = new Table_file_dialog(edit_box->window(), QString::fromStdString(title),
                                       QString::fromStdString(confirm), must_exist);
  QObject::connect(dialog, &QFileDialog::filesSelected, edit_box, [edit_box, must_exist](const QStringList& paths) {
    if (paths.isEmpty()) return;
    QStringList chosen;
    for (const QString& path : paths) chosen << QDir::fromNativeSeparators(path);
    edit_box->setText(text_naming(chosen));
    if (!must_exist) edit_box->setProperty(confirmed_path, edit_box->text());
    remember(must_exist ? Choice::open_folder : Choice::save_folder, QFileInfo(paths.front()).absolutePath());
  });
  openWindowWithFocus(dialog);
  return dialog;
}
