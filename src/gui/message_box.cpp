/*
 * Builds every message box the window shows, all given the same title, plain text and modality by
 * dress. The boxes come in two kinds. Telling boxes are made on the heap, shown without waiting,
 * and delete themselves when closed. Questions are made on the stack and run with exec, which
 * waits. A question maps the button in clickedButton to an answer by comparing it with the buttons
 * it added, so closing the box without choosing always lands on the cautious answer.
 */
#include "message_box.h"

#include <QDir>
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
  // Plain text, so a file name or message holding "<" or "&" is shown as written rather than read
  // as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setWindowModality(Qt::ApplicationModal);
}

// A box that tells and is closed by its "Okay" button, Enter or Escape, then deletes itself.
QMessageBox* telling_box(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  auto* box = new QMessageBox(parent);
  // The parent owns the box, but it is deleted on closing, so boxes shown again and again over a
  // long-lived window do not pile up under it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  dress(*box, icon, text);
  QPushButton* okay = box->addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  box->setDefaultButton(okay);
  // Escape presses Okay too, so Enter, Escape and the button all close the box the same way.
  box->setEscapeButton(okay);
  return box;
}

// A button that acts and leaves the box open.
template <class Act>
void add_action(QMessageBox* box, const QString& caption, Act act) {
  QPushButton* button = box->addButton(caption, QMessageBox::ActionRole);
  // Any button of a box closes it once clicked, unless its click goes only where it acts.
  QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
  // The box is the context object, so the action is dropped together with the box when it deletes
  // itself.
  QObject::connect(button, &QPushButton::clicked, box, act);
}

}  // namespace

void show_message(QWidget* parent, const QString& text) { telling_box(parent, QMessageBox::NoIcon, text)->show(); }

void show_outcome_box(QWidget* parent, const Outcome_box& outcome) {
  QMessageBox* box = telling_box(parent, outcome.warned ? QMessageBox::Warning : QMessageBox::NoIcon, outcome.text);
  if (outcome.open_report) {
    // The report's opener is copied into the action, so it still works after `outcome` is gone,
    // and the report opens over the box, which stays up.
    add_action(box, QStringLiteral("Show &Report…"), [box, open = outcome.open_report] { open(box); });
  }
  if (!outcome.folder.isEmpty()) {
    add_action(box, QStringLiteral("Open &Folder"), [box, folder = outcome.folder] {
      // The box is the parent, so a failure is told over the outcome box, not behind it.
      open_or_tell(box, folder, QStringLiteral("The folder could not be opened: no file manager took it."));
    });
  }
  box->show();
}

void open_or_tell(QWidget* parent, const QString& path, const QString& failed) {
  if (open_on_desktop(QUrl::fromLocalFile(path))) return;
  QMessageBox* box = telling_box(parent, QMessageBox::Warning,
                                 failed + QStringLiteral("\nOpen it yourself:\n") + QDir::toNativeSeparators(path));
  // The path can be selected and copied, so it can be opened by hand.
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box->show();
}

void warn(QWidget* parent, const QString& text) {
  // Made on the stack and run with exec, so the call waits and the box is destroyed at the end of
  // the scope without WA_DeleteOnClose.
  QMessageBox box(parent);
  dress(box, QMessageBox::Warning, text);
  box.addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  box.exec();
}

Replace_answer ask_replace(QWidget* parent, const QString& path, bool is_input, bool offer_all) {
  const QFileInfo target(path);
  QMessageBox box(parent);
  dress(box, QMessageBox::Warning,
        is_input ? QStringLiteral("This replaces the original table %1.").arg(target.fileName())
                 : QStringLiteral("%1 already exists. Replace it?").arg(target.fileName()));
  QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
  // Without `offer_all` there is no such button, and the comparison below checks for nullptr
  // first.
  QPushButton* replace_all = offer_all ? box.addButton(QStringLiteral("Replace All"), QMessageBox::DestructiveRole) : nullptr;
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  // Cancel is the default, so a stray Enter never replaces a file.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == replace) return Replace_answer::replace;
  // Without the nullptr check, a box closed with no button clicked would compare nullptr with
  // nullptr and answer replace_all.
  if (replace_all != nullptr && box.clickedButton() == replace_all) return Replace_answer::replace_all;
  // Cancel, Escape and closing the box all come here.
  return Replace_answer::keep;
}

bool confirm_replace(QWidget* parent, const QString& path, bool is_input) {
  // No "Replace All" is offered here, so only "Replace" counts as yes.
  return ask_replace(parent, path, is_input) == Replace_answer::replace;
}

Refusal_answer ask_about_refusal(QWidget* parent, const QString& text, const QStringList& offers, bool forceable) {
  QMessageBox box(parent);
  dress(box, QMessageBox::Warning, text);
  QList<QPushButton*> uses;
  // Buttons are added in the order of `offers`, so a button's index in `uses` is its offer's
  // index.
  for (const QString& offer : offers) uses << box.addButton(QStringLiteral("Use %1").arg(offer), QMessageBox::AcceptRole);
  QPushButton* anyway =
      forceable ? box.addButton(QStringLiteral("Convert Anyway"), QMessageBox::DestructiveRole) : nullptr;
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(uses.isEmpty() ? cancel : uses.front());
  box.setEscapeButton(cancel);
  box.exec();
  // indexOf gives -1 for every other button and for none. With offers {"A", "B"}, clicking "Use B"
  // gives 1.
  const int used = uses.indexOf(static_cast<QPushButton*>(box.clickedButton()));
  if (used >= 0) return {Refusal_answer::use_offer, used};
  if (anyway != nullptr && box.clickedButton() == anyway) return {Refusal_answer::convert_anyway, -1};
  // The default answer is cancel, with offer -1.
  return {};
}
