/*
 * Shared helpers for the GUI tests: reading and writing scratch files, listing a picker's ids or a
 * list's lines, and a Prompt_answerer that polls every 10 ms for a modal message box so that a
 * waiting question never blocks a test. Window_fixture's slots set the order of a run:
 * initTestCase points XDG_CONFIG_HOME at a temporary folder before any window exists. init then
 * gives each test a fresh settings folder, an empty answerer record, no profiles file and a new
 * window built from the project's resources. cleanup destroys that window and delivers its pending
 * deletions.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include "globals.h"
#include "window_profiles.h"

const QString resources = QStringLiteral(TABVOX_RESOURCES);

// Ids as strings from first to last inclusive, e.g. sids(1, 3) gives "1", "2", "3"; the list is
// empty when first is greater than last.
QStringList sids(int first, int last) {
  QStringList list;
  for (int id = first; id <= last; ++id) list << QString::number(id);
  return list;
}

// Reads the item data rather than the visible text, so tests compare the ids the picker stores.
QStringList item_ids(const QComboBox* picker) {
  QStringList ids;
  for (int i = 0; i < picker->count(); ++i) ids << picker->itemData(i).toString();
  return ids;
}

QStringList lines_of(const QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

QByteArray read_file(const QString& path) {
  QFile source(path);
  // A file that cannot be opened reads as a null array.
  return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}

bool write_file(const QString& path, const QByteArray& content) {
  QFile target(path);
  // True only when the file opened and every byte was written.
  return target.open(QIODevice::WriteOnly) && target.write(content) == content.size();
}

Prompt_answerer::Prompt_answerer() {
  // The timer also fires inside nested event loops, which is how a box running its own loop gets
  // answered.
  timer.setInterval(10);
  connect(&timer, &QTimer::timeout, this, &Prompt_answerer::answer);
  timer.start();
}

void Prompt_answerer::reset() {
  caption.clear();
  asked.clear();
  default_buttons.clear();
  buttons.clear();
  titles.clear();
}

// Only a box that holds the program in its own event loop (a question) is answered: a box shown
// without waiting stays open for the test to look at, and then no event loop runs but the test's.
void Prompt_answerer::answer() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || QThread::currentThread()->loopLevel() == 0) return;
  asked << box->text();
  titles << box->windowTitle();
  default_buttons << (box->defaultButton() != nullptr ? box->defaultButton()->text() : QString());
  QStringList captions;
  for (QAbstractButton* button : box->buttons()) captions << button->text();
  buttons << captions;
  // Without a caption, or when no button matches it, the escape button is clicked.
  QAbstractButton* chosen = box->escapeButton();
  for (QAbstractButton* button : box->buttons()) {
    // Mnemonic ampersands are dropped before comparing, so "&Yes" matches the caption "Yes"; if
    // several buttons match, the last one wins.
    if (!caption.isEmpty() && button->text().remove(u'&') == caption) chosen = button;
  }
  if (chosen != nullptr) {
    chosen->click();
  } else {
    // A box with neither an escape button nor a matching one is rejected, so it still closes.
    box->reject();
  }
}

void Window_fixture::new_window() {
  // The old window and the objects it queued for deletion are gone before the new one is built, so
  // child searches find only the new window's objects.
  window.reset();
  flush_deletions();
  // Start-up tests point the global folder elsewhere, so each new window is built from the
  // project's own resources again.
  RESOURCE_FOLDER = resources.toStdString();
  window.reset(build_main_window());
  window->move(200, 60);  // room on the screen for a file dialog wider than the window, centred on it
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

QString Window_fixture::use_profiles_file(const QByteArray& content) {
  // Removing the file first is what makes a null content mean no file at all.
  QFile::remove(profiles_file());
  if (!content.isNull()) {
    QDir().mkpath(QFileInfo(profiles_file()).absolutePath());
    write_file(profiles_file(), content);
  }
  return load_profiles();
}

void Window_fixture::select(QComboBox* picker, const QString& sid) {
  const int index = picker->findData(sid);
  // On a missing id the failure is recorded and select returns without changing the picker.
  QVERIFY2(index >= 0, qPrintable(sid));
  picker->setCurrentIndex(index);
}

void Window_fixture::choose(const QString& source, const QString& target) {
  select(panel().combobox_from, source);
  select(panel().combobox_to, target);
}

QList<QMessageBox*> Window_fixture::message_boxes() const {
  QList<QMessageBox*> open;
  for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
    if (box->isVisible()) open << box;
  }
  return open;
}

QString Window_fixture::only_message() const {
  const QList<QMessageBox*> boxes = message_boxes();
  // Any other count gives a marker such as "<2 message boxes>", which no real message equals.
  if (boxes.size() != 1) return QStringLiteral("<%1 message boxes>").arg(boxes.size());
  return boxes.front()->text();
}

QDialog* Window_fixture::open_dialog() const {
  for (QDialog* dialog : window->findChildren<QDialog*>()) {
    // Returns the first visible dialog in findChildren order that is not a message box, or null
    // when none is open.
    if (dialog->isVisible() && qobject_cast<QMessageBox*>(dialog) == nullptr) return dialog;
  }
  return nullptr;
}

QWidget* Window_fixture::overlay() const { return window->findChild<QWidget*>(QStringLiteral("dim_overlay")); }

QFileDialog* Window_fixture::browse(QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
  return qobject_cast<QFileDialog*>(open_dialog());
}

// A dialog opened over the window: centred on it, focused, with the window dimmed and blocked.
void Window_fixture::verify_modal(QDialog* dialog) {
  QVERIFY(dialog != nullptr);
  // Activation arrives through the event loop, so it is polled rather than checked once.
  QTRY_VERIFY(dialog->isActiveWindow());
  // Both centres are compared in global coordinates.
  QCOMPARE(dialog->geometry().center(), window->mapToGlobal(window->rect().center()));
  QVERIFY(overlay() != nullptr && overlay()->isVisible());
  QCOMPARE(overlay()->geometry(), window->rect());
  QVERIFY(!panel().convert->isEnabled());
}

void Window_fixture::verify_closed() {
  // Dialogs and the overlay closed with deleteLater are only gone once deferred deletions are
  // delivered; without this the checks below would still find them.
  flush_deletions();
  QVERIFY(open_dialog() == nullptr);
  QVERIFY(overlay() == nullptr);
  QVERIFY(panel().convert->isEnabled());
}

void Window_fixture::initTestCase() {
  // Test mode makes QStandardPaths return test locations instead of the user's own.
  QStandardPaths::setTestModeEnabled(true);
  QVERIFY(scratch.isValid());
  QVERIFY(config_home.isValid());
  // Set before any window is built, so every window in the run reads its configuration from the
  // temporary folder.
  qputenv("XDG_CONFIG_HOME", config_home.path().toLocal8Bit());
}

void Window_fixture::init() {
  // The previous test's folder is deleted as the pointer is replaced.
  settings_folder = std::make_unique<QTemporaryDir>();
  QVERIFY(settings_folder->isValid());
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, settings_folder->path());
  }
  prompts.reset();
  // An empty answer means the absent file raised no complaint.
  QCOMPARE(use_profiles_file(QByteArray()), QString());
  new_window();
}

void Window_fixture::cleanup() {
  window.reset();
  // Deferred deletions from the destroyed window are delivered before the next test starts.
  flush_deletions();
}
