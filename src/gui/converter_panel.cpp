#include "converter_panel.h"

#include <QEvent>
#include <QFileDialog>
#include <QSignalBlocker>

#include <initializer_list>

#include "convert_command.h"
#include "globals.h"
#include "modal_window.h"

namespace {

const std::string open_title = "Open CT file";
const std::string open_confirm = "open";
const std::string save_title = "Save CT file";
const std::string save_confirm = "save";

QString picker_text(const Emulator* profile) {
  return QString::fromStdString(profile->get_name() + " " + profile->get_version());
}

// Fills a picker without reporting a selection: Qt selects the first item added to an empty box.
template <class Keep>
void fill_picker(QComboBox* picker, Keep keep) {
  const QSignalBlocker quiet(picker);
  picker->clear();
  for (const Emulator* profile : emulator_list) {
    if (keep(profile)) picker->addItem(picker_text(profile), QString::fromStdString(profile->get_sid()));
  }
  picker->setCurrentIndex(-1);
}

void set_chooser_visible(const Converter_panel& panel, bool visible) {
  for (QWidget* widget : std::initializer_list<QWidget*>{panel.radio_static, panel.radio_relative, panel.label_static,
                                                         panel.label_relative, panel.info}) {
    widget->setVisible(visible);
  }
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

// The target picker offers every profile of the source's console, the source included.
void rebuild_target_list(const Converter_panel& panel) {
  const Emulator* source = selected_profile(panel.combobox_from);
  if (source == nullptr) return;
  fill_picker(panel.combobox_to, [source](const Emulator* p) { return p->same_console(*source); });
}

// Only a target with console memory at a fixed address can take either output style.
void update_chooser(const Converter_panel& panel) {
  const Emulator* target = selected_profile(panel.combobox_to);
  if (target != nullptr) set_chooser_visible(panel, target->is_static());
}

}  // namespace

Emulator* selected_profile(const QComboBox* picker) {
  const std::string sid = picker->currentData().toString().toStdString();
  if (sid.empty()) return nullptr;
  for (Emulator* profile : emulator_list) {
    if (profile->get_sid() == sid) return profile;
  }
  return nullptr;
}

void wire_panel(const Converter_panel& panel) {
  set_chooser_visible(panel, false);
  fill_picker(panel.combobox_from, [](const Emulator*) { return true; });
  fill_picker(panel.combobox_to, [](const Emulator*) { return false; });
  new Caption_click(panel.label_static, panel.radio_static);
  new Caption_click(panel.label_relative, panel.radio_relative);
  // Switching styles reports the unchecked button first, so the checked one writes last.
  QObject::connect(panel.radio_static, &QRadioButton::toggled, panel.info,
                   [info = panel.info] { show_info(info, {QStringLiteral("Emulator static Addresses")}); });
  QObject::connect(panel.radio_relative, &QRadioButton::toggled, panel.info, [info = panel.info] {
    show_info(info, {QStringLiteral("Addresses are actual"), QStringLiteral("Console Memory Offsets")});
  });
  QObject::connect(panel.combobox_from, &QComboBox::currentIndexChanged, panel.combobox_to,
                   [panel] { rebuild_target_list(panel); });
  QObject::connect(panel.combobox_to, &QComboBox::currentIndexChanged, panel.info, [panel] { update_chooser(panel); });
  QObject::connect(panel.browse_1, &QPushButton::clicked, panel.filename_load,
                   [edit = panel.filename_load] { showLoadFileWindow(open_title, open_confirm, edit, true); });
  QObject::connect(panel.browse_2, &QPushButton::clicked, panel.filename_save,
                   [edit = panel.filename_save] { showLoadFileWindow(save_title, save_confirm, edit, false); });
  QObject::connect(panel.convert, &QPushButton::clicked, panel.convert, [panel] { run_convert_command(panel); });
}

void showLoadFileWindow(const std::string& title, const std::string& confirm, QLineEdit* edit_box,
                        bool must_exist) {
  auto* dialog = new QFileDialog(edit_box->window(), QString::fromStdString(title));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog->setAcceptMode(must_exist ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(confirm));
  QObject::connect(dialog, &QFileDialog::fileSelected, edit_box, [edit_box](const QString& path) {
    if (!path.isEmpty()) edit_box->setText(QDir::fromNativeSeparators(path));
  });
  openWindowWithFocus(dialog);
  dialog->resize(400, 450);
}
