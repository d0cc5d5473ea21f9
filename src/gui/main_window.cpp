#include "main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

#include "convert_command.h"
#include "form_loader.h"
#include "globals.h"
#include "message_box.h"
#include "modal_window.h"
#include "profiles_menu.h"
#include "window_profiles.h"

namespace {

constexpr QSize window_size(400, 450);
constexpr int menu_bar_height = 22;

Converter_panel find_panel(QWidget* form, Kept_table* table) {
  return {
      require_widget<QComboBox>(form, "combobox_from", file),
      require_widget<QComboBox>(form, "combobox_to", file),
      require_widget<QRadioButton>(form, "radio_static", file),
      require_widget<QRadioButton>(form, "radio_relative", file),
      require_widget<QLabel>(form, "label_static", file),
      require_widget<QLabel>(form, "label_relative", file),
      require_widget<QListWidget>(form, "info", file),
      require_widget<QLineEdit>(form, "filename_load", file),
      require_widget<QLabel>(form, "detection", file),
      require_widget<QLineEdit>(form, "filename_save", file),
      require_widget<QPushButton>(form, "browse_1", file),
      require_widget<QPushButton>(form, "browse_2", file),
      require_widget<QPushButton>(form, "convert", file),
      require_widget<QLabel>(form, "status", file),
      table,
  };
}

QMenuBar* make_menu_bar(QWidget* window, const Converter_panel& panel) {
  auto* menu_bar = new QMenuBar(window);
  menu_bar->setFixedHeight(menu_bar_height);
  menu_bar->setStyleSheet(load_theme(RESOURCE_FOLDER + "theme.dat"));
  add_profiles_menu(menu_bar, panel, window);
  QObject::connect(menu_bar->addAction(QStringLiteral("About")), &QAction::triggered, menu_bar,
                   [] { menu_bar_about_callback(); });
  return menu_bar;
}

// The local file or folder a drag carries, or an empty text.
QString dragged_path(const QMimeData* data) {
  if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().front().isLocalFile()) return {};
  return data->urls().front().toLocalFile();
}

// Why a dropped path is not taken as a table; empty when it is taken. Tables are told by their
// extension, as the file dialogs tell them.
QString refusal(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return QStringLiteral("%1 is a folder, not a cheat table.").arg(info.fileName());
  if (info.suffix().compare(QStringLiteral("ct"), Qt::CaseInsensitive) != 0) {
    return QStringLiteral("%1 is not a cheat table (.ct).").arg(info.fileName());
  }
  return {};
}

}  // namespace

QIcon application_icon() { return QIcon(QStringLiteral(":/tabvox.svg")); }

Main_window::Main_window(QWidget* form) : form(form), panel_(find_panel(form, &table)) {
  setWindowTitle(QStringLiteral("Tabvox"));
  setWindowIcon(application_icon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(window_size);
  setAcceptDrops(true);
  // The path boxes would take a dropped file as text ("file:///..."); the window places it instead.
  panel_.filename_load->setAcceptDrops(false);
  panel_.filename_save->setAcceptDrops(false);
  panel_.status->clear();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(make_menu_bar(this, panel_));
  form->setParent(this);
  layout->addWidget(form);
  wire_panel(panel_);
  connect_convert();
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this, &QWidget::close);
}

// The button and Enter in either path box hand the panel's choices to the Convert command.
void Main_window::connect_convert() {
  const auto run = [this] {
    run_convert_command(panel_request(panel_), this, table,
                        [this](Emulator* source) { choose_source(panel_, source); });
  };
  connect(panel_.convert, &QPushButton::clicked, this, run);
  connect(panel_.filename_load, &QLineEdit::returnPressed, this, run);
  connect(panel_.filename_save, &QLineEdit::returnPressed, this, run);
  // A refusal is news only until the user changes a path.
  for (QLineEdit* box : {panel_.filename_load, panel_.filename_save}) {
    connect(box, &QLineEdit::textChanged, panel_.status, &QLabel::clear);
  }
}

void Main_window::choose_table(const QString& path) {
  panel_.filename_load->setText(path);
  const QFileInfo table(path);
  if (!table.isFile()) panel_.status->setText(QStringLiteral("%1 was not found.").arg(table.fileName()));
}

QLineEdit* Main_window::box_at(const QPoint& position) const {
  const QWidget* under = childAt(position);
  const bool on_save = under != nullptr && (under == panel_.filename_save || panel_.filename_save->isAncestorOf(under));
  return on_save ? panel_.filename_save : panel_.filename_load;
}

// Anything local is let in, so that what is not a table is told why on the drop.
void Main_window::dragEnterEvent(QDragEnterEvent* event) {
  if (form->isEnabled() && !dragged_path(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Main_window::dropEvent(QDropEvent* event) {
  const QString path = dragged_path(event->mimeData());
  if (!form->isEnabled() || path.isEmpty()) return;
  event->acceptProposedAction();
  const QString refused = refusal(path);
  panel_.status->setText(refused);
  if (refused.isEmpty()) box_at(event->position().toPoint())->setText(path);
}

Main_window* build_main_window() {
  file = RESOURCE_FOLDER + "tabvox.dat";
  std::unique_ptr<QWidget> form(load_form(file, nullptr));
  check_about_form();
  auto* window = new Main_window(form.get());
  form.release();
  main_window = window;
  return window;
}

std::unique_ptr<Main_window> start_main_window(const QString& table) {
  const QString refused = load_profiles();
  std::unique_ptr<Main_window> window(build_main_window());
  window->show();
  if (!table.isEmpty()) window->choose_table(table);
  if (!refused.isEmpty()) show_message(window.get(), refused_file_text(refused));
  return window;
}
