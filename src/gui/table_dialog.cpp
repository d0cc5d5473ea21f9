#include "table_dialog.h"

#include <QFileInfo>

#include "message_box.h"

Table_file_dialog::Table_file_dialog(QWidget* parent, const QString& title, const QString& confirm, bool must_exist)
    : QFileDialog(parent, title) {
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::DontConfirmOverwrite);  // asked in accept(), in the window's words
  setFileMode(must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  setAcceptMode(must_exist ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  setLabelText(QFileDialog::Accept, confirm);
  setNameFilters({QStringLiteral("Cheat tables (*.ct *.CT)"), QStringLiteral("All files (*)")});
  if (!must_exist) setDefaultSuffix(QStringLiteral("ct"));
}

void Table_file_dialog::accept() {
  const QStringList chosen = selectedFiles();
  if (acceptMode() == QFileDialog::AcceptSave && !chosen.isEmpty() && QFileInfo(chosen.front()).isFile() &&
      !confirm_replace(this, chosen.front(), input)) {
    return;
  }
  QFileDialog::accept();
}
