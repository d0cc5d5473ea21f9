#include "table_dialog.h"

#include <QFileInfo>

#include "message_box.h"

Table_file_dialog::Table_file_dialog(QWidget* parent, const QString& title, const QString& confirm, bool must_exist)
    : QFileDialog(parent, title) {
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::DontConfirmOverwrite);  // asked in accept(), in the window's words
  setFileMode(must_exist ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  setAcceptMode(must_exist ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  setLabelText(QFileDialog::Accept, confirm);
  setNameFilters({QStringLiteral("Cheat tables (*.ct *.CT)"), QStringLiteral("All files (*)")});
  if (!must_exist) setDefaultSuffix(QStringLiteral("ct"));
}

namespace {

bool same_file(const QString& path, const QString& other) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(other).canonicalFilePath();
}

}  // namespace

// Qt's own answers to a missing file or a replace would be titled after the dialog.
void Table_file_dialog::accept() {
  const QStringList chosen = selectedFiles();
  if (chosen.isEmpty()) return QFileDialog::accept();
  if (acceptMode() == QFileDialog::AcceptOpen) {
    for (const QString& path : chosen) {
      if (QFileInfo::exists(path)) continue;
      warn(this, QStringLiteral("%1 was not found.").arg(QFileInfo(path).fileName()));
      return;
    }
  }
  const QFileInfo file(chosen.front());
  // A folder is not replaced: saving onto one fails and says so.
  if (acceptMode() == QFileDialog::AcceptSave && file.isFile() &&
      !confirm_replace(this, file.filePath(), same_file(file.filePath(), input))) {
    return;
  }
  QFileDialog::accept();
}
