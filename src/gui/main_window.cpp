#include "main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QVBoxLayout>

#include <memory>

#include "form_loader.h"
#include "globals.h"
#include "modal_window.h"

namespace {

constexpr QSize window_size(400, 450);
constexpr int menu_bar_height = 22;

Converter_panel find_panel(QWidget* form) {
  return {
      require_widget<QComboBox>(form, "combobox_from", file),
      require_widget<QComboBox>(form, "combobox_to", file),
      require_widget<QRadioButton>(form, "radio_static", file),
      require_widget<QRadioButton>(form, "radio_relative", file),
      require_widget<QLabel>(form, "label_static", file),
      require_widget<QLabel>(form, "label_relative", file),
      require_widget<QListWidget>(form, "info", file),
      require_widget<QLineEdit>(form, "filename_load", file),
      require_widget<QLineEdit>(form, "filename_save", file),
      require_widget<QPushButton>(form, "browse_1", file),
      require_widget<QPushButton>(form, "browse_2", file),
      require_widget<QPushButton>(form, "convert", file),
  };
}

QMenuBar* make_menu_bar(QWidget* window) {
  auto* menu_bar = new QMenuBar(window);
  menu_bar->setFixedHeight(menu_bar_height);
  menu_bar->setStyleSheet(load_theme(RESOURCE_FOLDER + "theme.dat"));
  QObject::connect(menu_bar->addAction(QStringLiteral("About")), &QAction::triggered, menu_bar,
                   [] { menu_bar_about_callback(); });
  return menu_bar;
}

// The local file a drag carries, or an empty text.
QString dragged_file(const QMimeData* data) {
  if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().front().isLocalFile()) return {};
  return data->urls().front().toLocalFile();
}

}  // namespace

Main_window::Main_window(QWidget* form) : form(form), panel_(find_panel(form)) {
  setWindowTitle(QStringLiteral("Tabvox"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(window_size);
  setAcceptDrops(true);
  // The path boxes would take a dropped file as text ("file:///..."); the window takes it instead.
  panel_.filename_load->setAcceptDrops(false);
  panel_.filename_save->setAcceptDrops(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(make_menu_bar(this));
  form->setParent(this);
  layout->addWidget(form);
  wire_panel(panel_);
}

void Main_window::dragEnterEvent(QDragEnterEvent* event) {
  if (form->isEnabled() && !dragged_file(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Main_window::dropEvent(QDropEvent* event) {
  const QString path = dragged_file(event->mimeData());
  if (!form->isEnabled() || path.isEmpty()) return;
  panel_.filename_load->setText(path);
  event->acceptProposedAction();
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
