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
#include "output_box.h"
#include "profiles_menu.h"
#include "table_list.h"
#include "window_profiles.h"

namespace {

constexpr QSize window_size(400, 450);
constexpr int menu_bar_height = 22;

Converter_panel find_panel(QWidget* form, Kept_tables* tables) {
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
      tables,
  };
}

QAction* add_item(QMenu* menu, const QString& text, const QKeySequence& keys) {
  QAction* item = menu->addAction(text);
  item->setShortcut(keys);
  return item;
}

// What the form's buttons do, and closing the window, each with its letter and its keys.
void add_file_menu(QMenuBar* menu_bar, const Converter_panel& panel, QWidget* window) {
  QMenu* menu = menu_bar->addMenu(QStringLiteral("&File"));
  QObject::connect(add_item(menu, QStringLiteral("&Open Tables…"), QKeySequence::Open), &QAction::triggered,
                   panel.browse_1, &QPushButton::click);
  QAction* save_as = add_item(menu, QStringLiteral("Save &As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  QObject::connect(save_as, &QAction::triggered, panel.browse_2, &QPushButton::click);
  // Several tables are each saved under their own name.
  QObject::connect(menu, &QMenu::aboutToShow, save_as, [save_as, panel] { save_as->setEnabled(panel.browse_2->isEnabled()); });
  menu->addSeparator();
  QObject::connect(add_item(menu, QStringLiteral("&Convert"), QKeySequence(Qt::CTRL | Qt::Key_Return)),
                   &QAction::triggered, panel.convert, &QPushButton::click);
  menu->addSeparator();
  QObject::connect(add_item(menu, QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered,
                   window, &QWidget::close);
}

// F10 opens the first menu, as Alt and a menu's letter open that one.
QMenuBar* make_menu_bar(QWidget* window, const Converter_panel& panel) {
  auto* menu_bar = new QMenuBar(window);
  menu_bar->setFixedHeight(menu_bar_height);
  add_file_menu(menu_bar, panel, window);
  add_profiles_menu(menu_bar, panel, window);
  QObject::connect(menu_bar->addAction(QStringLiteral("&About")), &QAction::triggered, menu_bar,
                   [] { menu_bar_about_callback(); });
  QObject::connect(new QShortcut(QKeySequence(Qt::Key_F10), window), &QShortcut::activated, menu_bar,
                   [menu_bar] { menu_bar->setActiveAction(menu_bar->actions().front()); });
  return menu_bar;
}

// The local files and folders a drag carries.
QStringList dragged_paths(const QMimeData* data) {
  QStringList paths;
  if (!data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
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

Main_window::Main_window(QWidget* form) : form(form), panel_(find_panel(form, &tables)) {
  setWindowTitle(QStringLiteral("Tabvox"));
  setWindowIcon(application_icon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(window_size);
  setAcceptDrops(true);
  // The theme styles the menu bar, and shows the focus on every button of the window and its boxes.
  setStyleSheet(load_theme(RESOURCE_FOLDER + "theme.dat"));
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
}

// The form goes first: losing the focus as it goes, a path box still tells the tables it names.
Main_window::~Main_window() { delete form; }

// The button and Enter in either path box hand the panel's choices to the Convert command.
void Main_window::connect_convert() {
  connect(panel_.convert, &QPushButton::clicked, this, &Main_window::convert);
  connect(panel_.filename_load, &QLineEdit::returnPressed, this, &Main_window::convert);
  connect(panel_.filename_save, &QLineEdit::returnPressed, this, &Main_window::convert);
  // A refusal is news only until the user changes a path.
  for (QLineEdit* box : {panel_.filename_load, panel_.filename_save}) {
    connect(box, &QLineEdit::textChanged, panel_.status, &QLabel::clear);
  }
}

// Enter ends the typing of a path before the path box says so.
void Main_window::convert() {
  follow_input(panel_);
  run_convert_command(panel_request(panel_), this, tables, [this](Emulator* source) { choose_source(panel_, source); });
}

void Main_window::choose_tables(const QStringList& paths) { panel_.filename_load->setText(text_naming(paths)); }

QLineEdit* Main_window::box_at(const QPoint& position) const {
  const QWidget* under = childAt(position);
  const bool on_save = under != nullptr && (under == panel_.filename_save || panel_.filename_save->isAncestorOf(under));
  return on_save ? panel_.filename_save : panel_.filename_load;
}

// Anything local is let in, so that what is not a table is told why on the drop.
void Main_window::dragEnterEvent(QDragEnterEvent* event) {
  if (form->isEnabled() && !dragged_paths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// The tables among what was dropped are taken; the status line tells what was not.
void Main_window::dropEvent(QDropEvent* event) {
  const QStringList paths = dragged_paths(event->mimeData());
  if (!form->isEnabled() || paths.isEmpty()) return;
  event->acceptProposedAction();
  QStringList taken;
  QStringList refused;
  for (const QString& path : paths) {
    const QString why = refusal(path);
    if (why.isEmpty()) {
      taken << path;
    } else {
      refused << why;
    }
  }
  if (!taken.isEmpty()) {
    QLineEdit* box = taken.size() == 1 ? box_at(event->position().toPoint()) : panel_.filename_load;
    box->setText(text_naming(taken));
    if (box == panel_.filename_save) note_output_named(panel_);
  }
  // After the box, whose change clears the line.
  panel_.status->setText(refused.size() > 1 ? refused.front() + QStringLiteral(" (and %1 more)").arg(refused.size() - 1)
                                            : refused.value(0));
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

std::unique_ptr<Main_window> start_main_window(const QStringList& tables) {
  const QString refused = load_profiles();
  std::unique_ptr<Main_window> window(build_main_window());
  window->show();
  if (!tables.isEmpty()) window->choose_tables(tables);
  if (!refused.isEmpty()) show_message(window.get(), refused_file_text(refused));
  return window;
}
