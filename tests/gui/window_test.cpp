// Drives the real window, built from the real forms and theme, on the offscreen platform.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "base_manager.h"
#include "conversion_job.h"
#include "globals.h"
#include "gui_exception.h"
#include "main_window.h"
#include "path_text.h"
#include "resource_folder.h"

namespace {

// The texts the window shows when Convert is pressed before the choices are complete.
const QString two_emulators = QStringLiteral("Please select two types of Emulators to convert");
const QString no_table = QStringLiteral("Please select CT file to convert");
const QString no_style = QStringLiteral("Please select Static or Relatic address");
const QString resources = QStringLiteral(TABVOX_RESOURCES);

// Ids as strings from first to last inclusive, e.g. sids(1, 16) gives "1" to "16".
QStringList sids(int first, int last) {
  QStringList list;
  for (int id = first; id <= last; ++id) list << QString::number(id);
  return list;
}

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

// A file that cannot be opened reads as a null array.
QByteArray read_file(const QString& path) {
  QFile source(path);
  return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}

// Opening for writing truncates an existing file; a failed open is recorded as a failure and
// returns from this helper only, so the caller goes on.
void write_file(const QString& path, const QByteArray& content) {
  QFile target(path);
  QVERIFY(target.open(QIODevice::WriteOnly));
  target.write(content);
}

// A folder holding the three resource files, each either copied, left out or replaced.
void make_resources(const QString& folder, const QMap<QString, QByteArray>& replaced) {
  QDir().mkpath(folder);
  // Each file is copied, left out for a null content, or written with the given bytes; an empty
  // but non-null array makes an empty file.
  for (const QString& name : {QStringLiteral("tabvox.dat"), QStringLiteral("tabvox_ra0.dat"), QStringLiteral("theme.dat")}) {
    if (!replaced.contains(name)) {
      // QFile::copy does not overwrite, so the folder must be new for each call.
      QFile::copy(resources + name, folder + name);
    } else if (!replaced[name].isNull()) {
      write_file(folder + name, replaced[name]);
    }
  }
}

// Every occurrence of `from` in the main form is replaced, e.g. renaming a widget so the window's
// lookup of it fails.
QByteArray form_with(const char* from, const char* to) {
  return read_file(resources + "tabvox.dat").replace(from, to);
}

}  // namespace

// Builds a new window from the project's resources before each test and destroys it after. The
// emulator profiles, loaded once for the run, let the conversion tests call the core directly and
// compare its output with the window's.
class Window_test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Main_window> window;
  QTemporaryDir scratch;

  template <class T>
  T* widget(const char* name) const {
    // Finds a child of the window by object name; a missing name ends the whole run through qFatal
    // rather than failing one test.
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no widget %s", name);
    return found;
  }
  const Converter_panel& panel() const { return window->panel(); }

  void select(QComboBox* picker, const QString& sid) {
    // The picker is matched by item data, the id; a missing id is recorded as a failure and leaves
    // the picker unchanged.
    const int index = picker->findData(sid);
    QVERIFY2(index >= 0, qPrintable(sid));
    picker->setCurrentIndex(index);
  }
  void choose(const QString& source, const QString& target) {
    select(panel().combobox_from, source);
    select(panel().combobox_to, target);
  }

  QList<QMessageBox*> message_boxes() const {
    QList<QMessageBox*> open;
    // Only visible boxes count, so boxes already closed but not yet deleted are left out.
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
      if (box->isVisible()) open << box;
    }
    return open;
  }
  void press_convert() { QTest::mouseClick(panel().convert, Qt::LeftButton); }
  QString only_message() {
    const QList<QMessageBox*> boxes = message_boxes();
    // A count other than one gives "<N message boxes>", which no real message equals.
    if (boxes.size() != 1) return QStringLiteral("<%1 message boxes>").arg(boxes.size());
    return boxes.front()->text();
  }

  QDialog* open_dialog() const {
    // Returns the first visible dialog that is not a message box, or null.
    for (QDialog* dialog : window->findChildren<QDialog*>()) {
      if (dialog->isVisible() && qobject_cast<QMessageBox*>(dialog) == nullptr) return dialog;
    }
    return nullptr;
  }
  QWidget* overlay() const { return window->findChild<QWidget*>(QStringLiteral("dim_overlay")); }
  QFileDialog* browse(QPushButton* button) {
    // Clicks the browse button and returns the file dialog open afterwards, or null if there is
    // none.
    QTest::mouseClick(button, Qt::LeftButton);
    return qobject_cast<QFileDialog*>(open_dialog());
  }
  // Delivers pending deleteLater calls so closed dialogs and the overlay are really gone.
  void flush_deletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QString path(const QString& name) const { return scratch.filePath(name); }

  // A dialog opened over the window: centred on it, focused, with the window dimmed and blocked.
  void verify_modal(QDialog* dialog) {
    QVERIFY(dialog != nullptr);
    // Activation arrives through the event loop, so it is polled rather than checked once.
    QTRY_VERIFY(dialog->isActiveWindow());
    // Both centres are compared in global coordinates.
    QCOMPARE(dialog->geometry().center(), window->mapToGlobal(window->rect().center()));
    QVERIFY(overlay() != nullptr && overlay()->isVisible());
    QCOMPARE(overlay()->geometry(), window->rect());
    QVERIFY(!panel().convert->isEnabled());
  }
  void verify_closed() {
    // Without this, dialogs closed with deleteLater would still be found below.
    flush_deletions();
    QVERIFY(open_dialog() == nullptr);
    QVERIFY(overlay() == nullptr);
    QVERIFY(panel().convert->isEnabled());
  }

 private slots:
  void initTestCase() {
    QVERIFY(scratch.isValid());
    // The conversion test reads index id - 1 of this global list as the profile with that id.
    emulator_list = Base_manager::get_all_emulator();
  }
  void cleanupTestCase() {
    // The global list is emptied after its profiles are deleted, so it keeps no dangling pointers.
    for (Emulator* profile : emulator_list) delete profile;
    emulator_list.clear();
  }
  void init() {
    // Set before every test because the resource tests below point it at broken folders.
    RESOURCE_FOLDER = resources.toStdString();
    window.reset(build_main_window());
    window->show();
    // The window must be exposed before clicks and geometry checks mean anything.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  void cleanup() {
    window.reset();
    flush_deletions();
  }

  void starts_with_the_catalogue_and_the_chooser_hidden() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Tabvox"));
    // Equal minimum and maximum sizes fix the window at 400 by 450.
    QCOMPARE(window->minimumSize(), QSize(400, 450));
    QCOMPARE(window->maximumSize(), QSize(400, 450));
    const QStringList texts = {
        "ePSXe 2.0.5",  "ePSXe 2.0.2",  "ePSXe 2.0.0",       "ePSXe 1.9.25",
        "ePSXe 1.9.0",  "ePSXe 1.8.0",  "ePSXe 1.7.0",       "psxfin 1.13",
        "NO$PSX deb 2.0", "NO$PSX tny 2.0", "PSXeven 0.19",  "Duckstation 0.1-4743-g8864b48c",
        "Mednafen 1.21.3", "pcsxr-pgxp 0.0", "pcsx 1.5 deb Ver2", "pcsx 1.5 deb Ver1",
        "DeSmuME 0.9.11_x64", "melonDS 0.9.3"};
    QComboBox* from = panel().combobox_from;
    // Eighteen entries in this order, with ids "1" to "18" as item data.
    QCOMPARE(from->count(), 18);
    for (int i = 0; i < from->count(); ++i) QCOMPARE(from->itemText(i), texts[i]);
    QCOMPARE(item_ids(from), sids(1, 18));
    // No source is preselected, and the target list stays empty until one is.
    QCOMPARE(from->currentIndex(), -1);
    QCOMPARE(panel().combobox_to->count(), 0);
    // The form shows these five; the window must hide them until a static-address target is chosen.
    for (QWidget* chooser : std::initializer_list<QWidget*>{panel().radio_static, panel().radio_relative,
                                                           panel().label_static, panel().label_relative, panel().info}) {
      QVERIFY2(!chooser->isVisible(), qPrintable(chooser->objectName()));
    }
  }

  void target_list_holds_the_source_console_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("ePSXe 2.0.5") << "1" << sids(1, 16);
    QTest::newRow("Duckstation") << "12" << sids(1, 16);
    QTest::newRow("pcsx Ver1") << "16" << sids(1, 16);
    QTest::newRow("DeSmuME") << "17" << sids(17, 18);
    QTest::newRow("melonDS") << "18" << sids(17, 18);
  }
  void target_list_holds_the_source_console() {
    QFETCH(QString, source);
    QFETCH(QStringList, targets);
    // Start from the other console so a stale list would show.
    select(panel().combobox_from, source.toInt() >= 17 ? "1" : "18");
    select(panel().combobox_to, source.toInt() >= 17 ? "1" : "18");
    select(panel().combobox_from, source);
    QCOMPARE(item_ids(panel().combobox_to), targets);
    // The refilled target list has no current item.
    QCOMPARE(panel().combobox_to->currentIndex(), -1);
  }

  void chooser_shows_for_static_targets_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("shown");
    for (int id = 1; id <= 18; ++id) {
      // Targets 1 to 7, 13 and 17 use fixed addresses, e.g. target 8 hides the chooser and target
      // 13 shows it.
      const bool fixed_address = id <= 7 || id == 13 || id == 17;
      QTest::addRow("target %d", id) << QString::number(id) << fixed_address;
    }
  }
  void chooser_shows_for_static_targets() {
    QFETCH(QString, target);
    QFETCH(bool, shown);
    // The opposite state first, so the handler must change it.
    choose(target.toInt() >= 17 ? "17" : "1", target.toInt() >= 17 ? (shown ? "18" : "17") : (shown ? "8" : "1"));
    select(panel().combobox_to, target);
    for (QWidget* chooser : std::initializer_list<QWidget*>{panel().radio_static, panel().radio_relative,
                                                           panel().label_static, panel().label_relative, panel().info}) {
      QCOMPARE(chooser->isVisible(), shown);
    }
  }

  void chooser_keeps_its_state_across_source_changes() {
    // Filling the target picker must not count as choosing its first item (a static-address one).
    select(panel().combobox_from, "1");
    // Choosing a source alone leaves the chooser hidden.
    QVERIFY(!panel().radio_static->isVisible());
    select(panel().combobox_to, "1");
    // Relative is chosen while the static-address target 1 is current.
    QTest::mouseClick(panel().radio_relative, Qt::LeftButton);
    select(panel().combobox_from, "17");
    // Source 17 refills the targets with 17 and 18 only.
    QCOMPARE(panel().combobox_to->count(), 2);
    // The chooser stays visible through the refill.
    QVERIFY(panel().radio_static->isVisible());
    select(panel().combobox_to, "18");
    QVERIFY(!panel().info->isVisible());
    select(panel().combobox_to, "17");
    // The relative choice made for target 1 is still checked after both the source and the target
    // changed.
    QVERIFY(panel().radio_relative->isChecked());
    QCOMPARE(lines_of(panel().info), QStringList({"Addresses are actual", "Console Memory Offsets"}));
  }

  void info_box_explains_the_checked_style() {
    choose("1", "1");
    const QStringList static_lines = {"Emulator static Addresses"};
    // Each click replaces the info list's lines with those for the checked style.
    const QStringList relative_lines = {"Addresses are actual", "Console Memory Offsets"};
    QTest::mouseClick(panel().radio_static, Qt::LeftButton);
    QCOMPARE(lines_of(panel().info), static_lines);
    QTest::mouseClick(panel().radio_relative, Qt::LeftButton);
    QVERIFY(!panel().radio_static->isChecked());
    QCOMPARE(lines_of(panel().info), relative_lines);
    QTest::mouseClick(panel().radio_static, Qt::LeftButton);
    QCOMPARE(lines_of(panel().info), static_lines);
    // The captions beside the buttons choose too.
    QTest::mouseClick(panel().label_relative, Qt::LeftButton);
    QVERIFY(panel().radio_relative->isChecked());
    QTest::mouseClick(panel().label_static, Qt::LeftButton);
    QVERIFY(panel().radio_static->isChecked());
  }

  void browse_dialogs_fill_the_path_boxes_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("filled");
    // The rows cover open and save dialogs, accepted and cancelled; the open dialog refuses a file
    // that does not exist.
    QTest::newRow("open an existing table") << false << "input.ct" << true << true;
    QTest::newRow("open, cancelled") << false << "input.ct" << false << false;
    QTest::newRow("open refuses a missing file") << false << "missing.ct" << true << false;
    QTest::newRow("save under a new name") << true << "new.ct" << true << true;
    QTest::newRow("save, cancelled") << true << "new.ct" << false << false;
  }
  void browse_dialogs_fill_the_path_boxes() {
    QFETCH(bool, save);
    QFETCH(QString, chosen);
    QFETCH(bool, confirm);
    QFETCH(bool, filled);
    // Gives the open rows an existing file to choose.
    write_file(path("input.ct"), "<CheatTable/>");
    QLineEdit* edit = save ? panel().filename_save : panel().filename_load;
    // Known text, so the check below shows whether the dialog changed the box.
    edit->setText(QStringLiteral("earlier text"));

    QFileDialog* dialog = browse(save ? panel().browse_2 : panel().browse_1);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), save ? QStringLiteral("Save CT file") : QStringLiteral("Open CT file"));
    // The accept button's label is compared as the window sets it, in lower case.
    QCOMPARE(dialog->labelText(QFileDialog::Accept), save ? QStringLiteral("save") : QStringLiteral("open"));
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // The dialog takes the window's own size.
    QCOMPARE(dialog->size(), QSize(400, 450));
    verify_modal(dialog);

    // The dialog is pointed at the scratch folder and the file is selected by its whole path.
    dialog->setDirectory(scratch.path());
    dialog->selectFile(path(chosen));
    if (confirm) {
      // Qt answers a missing file with a modal warning; dismiss it as a user would. Armed only
      // then, so that a timer left pending cannot close a later test's window.
      if (!filled) {
        // After 100 ms the timer closes whatever modal widget is active, which is the missing-file
        // warning raised during accept.
        QTimer::singleShot(100, [] {
          if (QWidget* warning = QApplication::activeModalWidget()) warning->close();
        });
      }
      static_cast<QDialog*>(dialog)->accept();  // what its confirm button does
    } else {
      dialog->reject();
    }
    // An accepted choice puts the whole path in the box; a cancel or a refusal leaves "earlier
    // text".
    QCOMPARE(edit->text(), filled ? path(chosen) : QStringLiteral("earlier text"));
    if (confirm && !filled) {
      // The refused dialog stays open, so the test closes it before checking that everything is
      // closed.
      QVERIFY(dialog->isVisible());
      dialog->reject();
    }
    verify_closed();
  }

  void convert_checks_choices_in_order_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("message");
    // The rows follow the order of the checks: a missing emulator is reported before a missing
    // table, and a missing table before a missing style.
    QTest::newRow("nothing chosen") << "" << "" << "" << "" << two_emulators;
    QTest::newRow("no target") << "1" << "" << "in.ct" << "" << two_emulators;
    // An output name does not make up for the missing input.
    QTest::newRow("no input, output given") << "1" << "12" << "" << "out.ct" << no_table;
    // Target 1 uses a static address, so without a chosen style the third message appears.
    QTest::newRow("static target, no style") << "1" << "1" << "in.ct" << "" << no_style;
  }
  void convert_checks_choices_in_order() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, load);
    QFETCH(QString, save);
    QFETCH(QString, message);
    if (!source.isEmpty()) select(panel().combobox_from, source);
    if (!target.isEmpty()) select(panel().combobox_to, target);
    panel().filename_load->setText(load);
    panel().filename_save->setText(save);
    // A stale value shows that pressing Convert copies the box text into the global even when a
    // check fails.
    load_file = "stale";
    press_convert();
    QCOMPARE(only_message(), message);
    // The boxes carry no window title.
    QCOMPARE(message_boxes().front()->windowTitle(), QString());
    QCOMPARE(QString::fromStdString(load_file), load);
    QCOMPARE(QString::fromStdString(save_file), save);
  }

  void convert_writes_what_the_core_writes_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("written");
    // Target 12 is not a static-address target, so no style is clicked and the conversion runs
    // relative; with no output name, "sample.ct" becomes "sample_converted.ct".
    QTest::newRow("relative target, derived name") << "12" << "" << int(RELATIVE) << "" << "sample_converted.ct";
    // The mode travels as an int and is turned back into MODE for the direct core call.
    QTest::newRow("static style, given name") << "2" << "radio_static" << int(STATIC) << "given.ct" << "given.ct";
    QTest::newRow("relative style, given name") << "13" << "radio_relative" << int(RELATIVE) << "given.ct"
                                                << "given.ct";
  }
  void convert_writes_what_the_core_writes() {
    QFETCH(QString, target);
    QFETCH(QString, style);
    QFETCH(int, mode);
    QFETCH(QString, save);
    QFETCH(QString, written);
    const QString input = path("sample.ct");
    // Files from earlier rows are removed, since QFile::copy will not overwrite the input and an
    // old output would be compared instead of the new one.
    QFile::remove(input);
    QFile::remove(path(written));
    QVERIFY(QFile::copy(TABVOX_SAMPLE, input));

    choose("1", target);
    // The radio button is found by the object name in the style column.
    if (!style.isEmpty()) QTest::mouseClick(widget<QRadioButton>(style.toLatin1()), Qt::LeftButton);
    panel().filename_load->setText(input);
    // An empty output box leaves the window to derive the name from the input.
    panel().filename_save->setText(save.isEmpty() ? QString() : path(save));
    press_convert();
    // The message is the core's success text, a "/", then the written file's name, e.g.
    // success_text + "/given.ct".
    QCOMPARE(only_message(), QString::fromStdString(tabvox::success_text) + "/" + written);
    // A derived name is not written back into the output box.
    QCOMPARE(panel().filename_save->text(), save.isEmpty() ? QString() : path(save));

    // The window must hand the core the chosen profiles and style.
    std::filesystem::path expected_path = tabvox::path_from_text(path("expected.ct").toStdString());
    // The same conversion run directly with the profiles for source 1 and the target, at index id
    // - 1 (e.g. "13" gives 12), must write identical bytes.
    const tabvox::Job_result expected = tabvox::convert_file(
        emulator_list[0], emulator_list[target.toInt() - 1], MODE(mode), tabvox::path_from_text(input.toStdString()), expected_path);
    QVERIFY(expected.saved);
    QCOMPARE(read_file(path(written)), read_file(path("expected.ct")));
    // The output differs from the input, so the conversion changed something.
    QVERIFY(read_file(path(written)) != read_file(input));
  }

  void derived_name_follows_the_current_input() {
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("first.ct")));
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("second.ct")));
    // Target 12 needs no style, so each press converts at once.
    choose("1", "12");
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
      // The output box stays empty, so each output name is derived from the input current at that
      // press.
      panel().filename_load->setText(path(name + ".ct"));
      press_convert();
      QVERIFY(QFile::exists(path(name + "_converted.ct")));
    }
    // Each success message stays open, one per conversion.
    QCOMPARE(message_boxes().size(), 2);
  }

  void failed_conversion_is_reported_and_writes_nothing_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("named");
    // The message must name the entry's line, its description, the bad address and that nothing
    // was written.
    QTest::newRow("entry with a bad address")
        << QByteArray("<CheatTable>\n <CheatEntries>\n  <CheatEntry>\n   <Description>\"Max HP\"</Description>\n"
                      "   <Address>zz</Address>\n  </CheatEntry>\n </CheatEntries>\n</CheatTable>\n")
        << QStringList({"line 3", "\"Max HP\"", "\"zz\"", "Nothing was written."});
    QTest::newRow("not a cheat table") << QByteArray("<CheatTable><CheatEntries>")
                                       << QStringList({"enable to open the file\n", "broken.ct"});
    // A null table means the file is not created at all.
    QTest::newRow("no such file") << QByteArray() << QStringList({"enable to open the file\n", "broken.ct"});
  }
  void failed_conversion_is_reported_and_writes_nothing() {
    QFETCH(QByteArray, table);
    QFETCH(QStringList, named);
    // Removed first, so a table from an earlier row cannot remain.
    QFile::remove(path("broken.ct"));
    if (!table.isNull()) write_file(path("broken.ct"), table);
    choose("1", "12");
    panel().filename_load->setText(path("broken.ct"));
    press_convert();
    const QString message = only_message();
    for (const QString& part : named) QVERIFY2(message.contains(part), qPrintable(message));
    QVERIFY(!QFile::exists(path("broken_converted.ct")));
    // Only the input file itself may remain, or nothing when it was never written, so no partial
    // or temporary output is left.
    QCOMPARE(QDir(scratch.path()).entryList({"broken*"}, QDir::Files).size(), table.isNull() ? 0 : 1);
    // A failed conversion leaves the window open.
    QVERIFY(window->isVisible());
  }

  void message_boxes_close_independently() {
    // With nothing chosen, the first press opens a box asking for two emulators.
    press_convert();
    panel().filename_load->setText("in.ct");
    // With a source but no target, the second press gives the same message in a second box.
    select(panel().combobox_from, "1");
    press_convert();
    QList<QMessageBox*> boxes = message_boxes();
    QCOMPARE(boxes.size(), 2);
    // Message boxes do not block the window, so Convert stays usable while both are open.
    QVERIFY(panel().convert->isEnabled());
    QMessageBox* first = boxes[0];
    QMessageBox* second = boxes[1];
    QCOMPARE(first->buttons().size(), 1);
    QCOMPARE(first->buttons().front()->text(), QStringLiteral("Okay"));
    QTest::mouseClick(first->buttons().front(), Qt::LeftButton);
    // Closing the first box leaves only the second.
    QCOMPARE(message_boxes(), QList<QMessageBox*>({second}));
    QTest::mouseClick(second->buttons().front(), Qt::LeftButton);
    QVERIFY(message_boxes().isEmpty());
  }

  void about_window_closes_every_way_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << "close";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("click on the dimmed area") << "dim";
  }
  void about_window_closes_every_way() {
    QFETCH(QString, way);
    auto* menu_bar = window->findChild<QMenuBar*>();
    // About is the menu bar's first action and opens its dialog directly, without a menu.
    QAction* about = menu_bar->actions().front();
    QCOMPARE(about->text(), QStringLiteral("About"));
    QVERIFY(about->menu() == nullptr);
    // Three rounds show that the dialog opens again after each way of closing it.
    for (int round = 0; round < 3; ++round) {
      // The click lands at the centre of the About action.
      QTest::mouseClick(menu_bar, Qt::LeftButton, {}, menu_bar->actionGeometry(about).center());
      QDialog* dialog = open_dialog();
      verify_modal(dialog);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("About"));
      QCOMPARE(dialog->size(), QSize(350, 220));
      // The About form's version label reads "1.0".
      QCOMPARE(dialog->findChild<QLabel*>("numeric_version")->text(), QStringLiteral("1.0"));
      if (way == "close") {
        dialog->close();
      } else if (way == "escape") {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        // (5, 440) lies on the overlay near the window's bottom-left corner, outside the 350 by
        // 220 dialog centred over the 400 by 450 window, which leaves margins of about 25 pixels
        // at the sides and 115 above and below.
        QTest::mouseClick(overlay(), Qt::LeftButton, {}, QPoint(5, 440));
      }
      verify_closed();
    }
  }

  void dropped_file_becomes_the_input() {
    QMimeData data;
    // The dropped file is never created; only its path is used.
    data.setUrls({QUrl::fromLocalFile(path("dropped.ct"))});
    // The drop point is the output box's centre, yet the dropped file goes to the input box.
    const QPoint where = panel().filename_save->geometry().center();
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &enter);
    // The window accepts the drag on entering, before the drop is sent.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &drop);
    QCOMPARE(panel().filename_load->text(), path("dropped.ct"));
  }

  void unusable_resources_stop_the_start_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // null: the file is missing
    QTest::addColumn<QString>("cause");
    // The rows cover each resource file missing, empty, malformed or lacking something the window
    // looks up.
    QTest::newRow("no main form") << "tabvox.dat" << QByteArray() << "tabvox.dat: No such file";
    // An empty but non-null array writes an empty file rather than leaving it out.
    QTest::newRow("empty main form") << "tabvox.dat" << QByteArray("") << "tabvox.dat: the file is empty";
    QTest::newRow("main form not a form") << "tabvox.dat" << QByteArray("<ui><widget") << "tabvox.dat: not a form";
    QTest::newRow("widget missing") << "tabvox.dat" << form_with("name=\"convert\"", "name=\"go\"")
                                    << "tabvox.dat: no QPushButton named \"convert\"";
    // Changing the class while keeping the name "info" shows that the lookup checks the type too.
    QTest::newRow("widget of another type")
        << "tabvox.dat" << form_with("class=\"QListWidget\"", "class=\"QPlainTextEdit\"")
        << "tabvox.dat: no QListWidget named \"info\"";
    QTest::newRow("no theme") << "theme.dat" << QByteArray() << "theme.dat: No such file";
    QTest::newRow("theme without menu bar") << "theme.dat" << QByteArray("QLabel { color: red; }")
                                            << "theme.dat: holds no QMenuBar rule";
    QTest::newRow("no About form") << "tabvox_ra0.dat" << QByteArray() << "tabvox_ra0.dat: No such file";
    QTest::newRow("About form without version")
        << "tabvox_ra0.dat" << read_file(resources + "tabvox_ra0.dat").replace("numeric_version", "other")
        << "tabvox_ra0.dat: no QLabel named \"numeric_version\"";
  }
  void unusable_resources_stop_the_start() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    // One folder per row, named from its tag with spaces as dashes, because the copies never
    // overwrite a previous row's files.
    const QString folder = path(QString("resources-%1/").arg(QTest::currentDataTag()).replace(' ', '-'));
    make_resources(folder, {{file, content}});
    RESOURCE_FOLDER = folder.toStdString();
    try {
      // A window built despite the broken file is deleted before QFAIL; a passing row goes through
      // the catch.
      delete build_main_window();
      QFAIL("the window was built");
    } catch (const Gui_exception& e) {
      // The message begins with the folder, the file and the cause; text after the cause is
      // allowed.
      QVERIFY2(QString(e.what()).startsWith(folder + cause), e.what());
    }
  }

  void resources_are_found_from_any_working_directory_data() {
    QTest::addColumn<bool>("in_working_directory");
    QTest::addColumn<QString>("folder");
    // A resources folder in the working directory is returned as the relative path "resources/".
    QTest::newRow("resources/ here") << true << "resources/";
    // The build copies the resources beside the executables, this test's included.
    QTest::newRow("none here") << false << QCoreApplication::applicationDirPath() + "/resources/";
  }
  void resources_are_found_from_any_working_directory() {
    QFETCH(bool, in_working_directory);
    QFETCH(QString, folder);
    QTemporaryDir cwd;
    if (in_working_directory) QVERIFY(QDir(cwd.path()).mkdir("resources"));
    // Restored before comparing, since a failing QCOMPARE returns at once and would leave the
    // process in a folder about to be deleted.
    const QString kept = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    const std::string found = find_resource_folder();
    QDir::setCurrent(kept);
    QCOMPARE(QString::fromStdString(found), folder);
  }

  void program_reports_unusable_resources_data() {
    QTest::addColumn<QString>("missing");
    QTest::newRow("main form") << "tabvox.dat";
    QTest::newRow("theme") << "theme.dat";
  }
  void program_reports_unusable_resources() {
    QFETCH(QString, missing);
    QTemporaryDir cwd;
    // The relative "resources/" folder that the program finds first lacks the named file.
    make_resources(cwd.filePath("resources/"), {{missing, QByteArray()}});
    QProcess program;
    program.setWorkingDirectory(cwd.path());
    program.start(TABVOX_EXECUTABLE, {});
    // Waits up to 30 seconds, so a program that never exits fails the test instead of hanging it.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // A normal exit with code 1: the program reports the problem itself instead of crashing.
    QCOMPARE(program.exitCode(), 1);
    const QList<QByteArray> lines = program.readAllStandardOutput().split('\n');
    QCOMPARE(lines.size(), 2);  // one line and its end
    // The report names the relative path the program used, then the cause.
    QVERIFY2(lines[0].startsWith("GUI Exception: resources/" + missing.toLatin1() + ": "), lines[0]);
  }
};

QTEST_MAIN(Window_test)
#include "window_test.moc"
