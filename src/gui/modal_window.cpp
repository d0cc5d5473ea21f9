/*
 * Opens child windows such as About over the main window, which a Dim_overlay covers while they
 * are open. The overlay turns off the main window's enabled direct children and paints a dark
 * translucent layer over them. It re-centres the child whenever the child is shown or resized, and
 * undoes it all when the child finishes or the layer is clicked. openWindowWithFocus creates the
 * overlay before showing the child, so the child's first Show event already reaches the filter.
 * The About form is read from the file named by the global `file`, which each caller sets first.
 */
#include "modal_window.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include "form_loader.h"
#include "globals.h"
#include "message_box.h"

namespace {

// The opacity of the black layer, out of 255.
constexpr int dimming_alpha = 175;
constexpr QSize about_size(350, 250);

QString about_form_path() { return QString::fromStdString(RESOURCE_FOLDER + "tabvox_ra0.dat"); }

QWidget* load_about_form(QWidget* parent) {
  // Loads from the path the caller put in `file`, and passes the same path to require_widget for
  // its errors.
  QWidget* form = load_form(file, parent);
  require_widget<QLabel>(form, "numeric_version", file)->setText(QStringLiteral(TABVOX_VERSION));
  // The notices of the libraries inside the window, as the package installs them.
  const QString notices = QUrl::fromLocalFile(QStringLiteral(TABVOX_DOC_DIR "/THIRD-PARTY.md")).toString();
  require_widget<QLabel>(form, "notices", file)
      ->setText(QStringLiteral("Free software under the MIT licence.<br><a href=\"%1\">Third-party notices</a>").arg(notices));
  return form;
}

}  // namespace

Dim_overlay::Dim_overlay(QWidget* window, QDialog* child) : QWidget(window), child(child) {
  setObjectName(QStringLiteral("dim_overlay"));
  // Children that were already disabled are skipped, so dismiss turns back on only what this
  // overlay turned off. Separate windows and the overlay itself are also skipped.
  for (QWidget* sibling : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (sibling == this || sibling->isWindow() || !sibling->isEnabled()) continue;
    sibling->setEnabled(false);
    disabled.append(sibling);
  }
  // The main window has a fixed size, so setting the geometry once covers it.
  setGeometry(window->rect());
  child->installEventFilter(this);
  // A dialog emits finished when it is accepted or rejected, which covers its Close button and
  // Escape.
  connect(child, &QDialog::finished, this, &Dim_overlay::dismiss);
  show();
  raise();
}

void Dim_overlay::dismiss() {
  // child->close() below can emit finished again and call back here. The flag stops that second
  // pass.
  if (dismissed) return;
  dismissed = true;
  for (const QPointer<QWidget>& widget : disabled) {
    // A QPointer is null if the widget was deleted while the child was open.
    if (widget) widget->setEnabled(true);
  }
  hide();
  // Deleted later rather than now, because dismiss can run inside this overlay's own mouse handler
  // or a signal from the child.
  deleteLater();
  if (child) {
    // The filter is removed first, so closing the child no longer triggers centring.
    child->removeEventFilter(this);
    child->close();
    child->deleteLater();
  }
}

void Dim_overlay::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), QColor(0, 0, 0, dimming_alpha));
}

void Dim_overlay::mousePressEvent(QMouseEvent* event) {
  // Accepted, so the click that closes the child reaches nothing underneath.
  event->accept();
  dismiss();
}

// The child window keeps its centre on the main window whatever size it is given later.
bool Dim_overlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == child && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) centre_child();
  return QWidget::eventFilter(watched, event);
}

void Dim_overlay::centre_child() {
  QRect area = child->geometry();
  // The child is a top-level window placed in screen coordinates, so the main window's centre is
  // mapped to global coordinates.
  area.moveCenter(parentWidget()->mapToGlobal(parentWidget()->rect().center()));
  // The geometry is set only when it differs, so the Resize event this sends does not move the
  // child again for nothing.
  if (area != child->geometry()) child->setGeometry(area);
}

QDialog* openWindowWithFocus(QDialog* window) {
  // The overlay is parented to the main window, which deletes it if dismiss never runs, so no
  // pointer to it is kept.
  new Dim_overlay(window->parentWidget(), window);
  window->show();
  window->raise();
  window->activateWindow();
  window->setFocus(Qt::ActiveWindowFocusReason);
  return window;
}

void menu_bar_about_callback() {
  auto* about = new QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowCloseButtonHint);
  about->setWindowTitle(QStringLiteral("About"));
  file = about_form_path().toStdString();
  try {
    auto* layout = new QVBoxLayout(about);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(load_about_form(about), 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, about);
    buttons->setContentsMargins(12, 0, 12, 12);
    QObject::connect(buttons, &QDialogButtonBox::rejected, about, &QDialog::reject);
    layout->addWidget(buttons);
  } catch (const Gui_exception& e) {
    // No overlay owns the dialog yet, so it must be deleted here.
    delete about;
    show_message(main_window, QString::fromStdString(e.what()));
    return;
  }
  openWindowWithFocus(about);
  // The size is fixed after showing. The Resize event this sends re-centres the window through the
  // overlay's filter.
  about->setFixedSize(about_size);
}

void check_about_form() {
  const std::string kept = file;
  file = about_form_path().toStdString();
  // The form is loaded into a throwaway parent on the stack, which deletes it at the end of the
  // scope. A Gui_exception goes up to the caller.
  QWidget probe;
  load_about_form(&probe);
  file = kept;
}
