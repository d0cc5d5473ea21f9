#include "message_box.h"

#include <QMessageBox>

void show_message(QWidget* parent, const std::string& text) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->setWindowTitle(QString());
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(text));
  box->addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  box->show();
}
