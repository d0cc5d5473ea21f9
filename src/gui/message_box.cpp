#include "message_box.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

#include "desktop_opener.h"

namespace {

// Every box is titled after the program; its window icon is the window's.
void dress(QMessageBox& box, QMessageBox::Icon icon, const QString& text) {
  box.setIcon(icon);
  box.setWindowTitle(QStringLiteral("Tabvox"));
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setWindowModality(Qt::ApplicationModal);
}

// A box that tells and is closed by its "Okay" button, Enter or Escape, then deletes itself.
QMessageBox* telling_box(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  dress(*box, icon, text);
  QPushButton* okay = box->addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  box->setDefaultButton(okay);
  box->setEscapeButton(okay);
  return box;
}

bool is_copy(const QEvent& event) {
  return event.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(event).matches(QKeySequence::Copy);
}

// Fills the details the first time they are shown, or the box is copied (which on some systems
// copies the details too), so a box that is only read and closed never makes them.
class Details_on_demand : public QObject {
 public:
  Details_on_demand(QTextEdit& details, std::function<QString()> make, QMessageBox& box)
      : QObject(&box), details(details), make(std::move(make)) {
    details.installEventFilter(this);
    box.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool shown = watched == &details && event->type() == QEvent::Show;
    if (make && (shown || is_copy(*event))) {
      details.setPlainText(make());
      make = nullptr;
    }
    return false;
  }

 private:
  QTextEdit& details;
  std::function<QString()> make;
};

// The report is a table of columns, which only line up in a fixed-width font and unwrapped. The
// box offers its details button only for a detailed text, so it gets one until the report is made.
void show_details(QMessageBox& box, std::function<QString()> make) {
  box.setDetailedText(QStringLiteral("…"));
  if (auto* text = box.findChild<QTextEdit*>()) {
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setLineWrapMode(QTextEdit::NoWrap);
    new Details_on_demand(*text, std::move(make), box);
  }
}

}  // namespace

void show_message(QWidget* parent, const QString& text) { telling_box(parent, QMessageBox::NoIcon, text)->show(); }

void show_saved(QWidget* parent, const Saved_box& saved) {
  QMessageBox* box = telling_box(parent, saved.warned ? QMessageBox::Warning : QMessageBox::NoIcon, saved.text);
  show_details(*box, saved.details);
  QPushButton* open = box->addButton(QStringLiteral("Open Folder"), QMessageBox::ActionRole);
  QObject::connect(open, &QPushButton::clicked, box,
                   [folder = saved.folder] { open_on_desktop(QUrl::fromLocalFile(folder)); });
  box->show();
}

void warn(QWidget* parent, const QString& text) {
  QMessageBox box(parent);
  dress(box, QMessageBox::Warning, text);
  box.addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  box.exec();
}

bool confirm_replace(QWidget* parent, const QString& path, bool is_input) {
  const QFileInfo target(path);
  QMessageBox box(parent);
  dress(box, QMessageBox::Warning,
        is_input ? QStringLiteral("This replaces the original table %1.").arg(target.fileName())
                 : QStringLiteral("%1 already exists. Replace it?").arg(target.fileName()));
  QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == replace;
}

Refusal_answer ask_about_refusal(QWidget* parent, const QString& text, const QStringList& offers, bool forceable) {
  QMessageBox box(parent);
  dress(box, QMessageBox::Warning, text);
  QList<QPushButton*> uses;
  for (const QString& offer : offers) uses << box.addButton(QStringLiteral("Use %1").arg(offer), QMessageBox::AcceptRole);
  QPushButton* anyway =
      forceable ? box.addButton(QStringLiteral("Convert Anyway"), QMessageBox::DestructiveRole) : nullptr;
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(uses.isEmpty() ? cancel : uses.front());
  box.setEscapeButton(cancel);
  box.exec();
  const int used = uses.indexOf(static_cast<QPushButton*>(box.clickedButton()));
  if (used >= 0) return {Refusal_answer::use_offer, used};
  if (anyway != nullptr && box.clickedButton() == anyway) return {Refusal_answer::convert_anyway, -1};
  return {};
}
