#pragma once

#include <QFileDialog>
#include <QString>

// A file dialog for cheat tables, tables offered first. An open dialog takes one table or several
// and refuses a missing file; a save dialog adds ".ct" to a name without an extension and asks
// before replacing a file, in the words Convert uses, so a path chosen here has been confirmed.
// Both speak in Tabvox boxes.
class Table_file_dialog : public QFileDialog {
  Q_OBJECT

 public:
  Table_file_dialog(QWidget* parent, const QString& title, const QString& confirm, bool must_exist);

  // The table being converted, named plainly when it is the file chosen to be replaced.
  void set_input(const QString& path) { input = path; }

 public slots:
  void accept() override;

 private:
  QString input;
};
