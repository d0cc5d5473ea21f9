#include "message_box.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "desktop_opener.h"

namespace {

// Every box is titled after the program; its window icon is the window's.
void dress(QMessageBox& box, QMessageBox::Icon icon, const QString& text) {
  box.setIcon(icon);
  box.setWindowTitle(QStringLiteral("Tabvox"));
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
}

bool same_file(const QString& path, const QString& other) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(other).canonicalFilePath();
}

// A box that does not block the window and deletes itself once closed.
QMessageBox* passing_box(QWidget* parent, const QString& text) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  dress(*box, QMessageBox::NoIcon, text);
  box->setWindowModality(Qt::NonModal);
  box->addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  return box;
}

}  // namespace

void show_message(QWidget* parent, const QString& text) { passing_box(parent, text)->show(); }

void show_saved(QWidget* parent, const QString& text, const QString& details, const QString& folder) {
  QMessageBox* box = passing_box(parent, text);
  box->setDetailedText(details);
  QPushButton* open = box->addButton(QStringLiteral("Open Folder"), QMessageBox::ActionRole);
  QObject::connect(open, &QPushButton::clicked, box, [folder] { open_on_desktop(QUrl::fromLocalFile(folder)); });
  box->show();
}

void warn(QWidget* parent, const QString& text) {
  QMessageBox box(parent);
  dress(box, QMessageBox::Warning, text);
  box.addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  box.exec();
}

// A folder is not replaced: saving onto one fails and says so.
bool confirm_replace(QWidget* parent, const QString& path, const QString& input) {
  const QFileInfo target(path);
  if (!target.isFile()) return true;
  const bool original = same_file(path, input);
  QMessageBox box(parent);
  dress(box, QMessageBox::Warning,
        original ? QStringLiteral("This replaces the original table %1.").arg(target.fileName())
                 : QStringLiteral("%1 already exists. Replace it?").arg(target.fileName()));
  QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(original ? cancel : replace);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == replace;
}
