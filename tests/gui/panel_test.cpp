// The pickers, the output-style chooser and the path boxes.
#include <QMimeData>

#include "window_fixture.h"

namespace {

QList<QWidget*> chooser_of(const Converter_panel& panel) {
  return {panel.radio_static, panel.radio_relative, panel.label_static, panel.label_relative, panel.info};
}

// The PlayStation profiles of the catalogue: 1 to 16 and Duckstation's exported RAM, 19.
QStringList psx_sids() { return sids(1, 16) << QStringLiteral("19"); }

// The target picker's last item, "Any emulator" of the source's console.
const QString any = QStringLiteral("0");

bool is_nds(const QString& sid) { return sid == "17" || sid == "18"; }

}  // namespace

class Panel_test : public Window_fixture {
  Q_OBJECT

 private slots:
  void starts_with_the_catalogue_and_the_chooser_hidden() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Tabvox"));
    QVERIFY(!window->windowIcon().pixmap(32).isNull());
    QCOMPARE(window->minimumSize(), QSize(400, 450));
    QCOMPARE(window->maximumSize(), QSize(400, 450));
    const QStringList texts = {
        "ePSXe 2.0.5",  "ePSXe 2.0.2",  "ePSXe 2.0.0",       "ePSXe 1.9.25",
        "ePSXe 1.9.0",  "ePSXe 1.8.0",  "ePSXe 1.7.0",       "psxfin 1.13",
        "NO$PSX deb 2.0", "NO$PSX tny 2.0", "PSXeven 0.19",  "Duckstation 0.1-4743-g8864b48c",
        "Mednafen 1.21.3", "pcsxr-pgxp 0.0", "pcsx 1.5 deb Ver2", "pcsx 1.5 deb Ver1",
        "DeSmuME 0.9.11_x64", "melonDS 0.9.3", "Duckstation 0.1-5029 and later (exported RAM)",
        "Any emulator (the table finds console memory itself)"};
    QComboBox* from = panel().combobox_from;
    QCOMPARE(from->count(), 20);
    for (int i = 0; i < from->count(); ++i) QCOMPARE(from->itemText(i), texts[i]);
    QCOMPARE(item_ids(from), sids(1, 19) << any);
    QCOMPARE(from->currentIndex(), -1);
    QCOMPARE(panel().combobox_to->count(), 0);
    // The form shows these five; the window must hide them until a static-address target is chosen.
    for (QWidget* chooser : chooser_of(panel())) QVERIFY2(!chooser->isVisible(), qPrintable(chooser->objectName()));
    QCOMPARE(panel().status->text(), QString());
  }

  // "Any emulator" reads a table of any console back, so every profile is its target, and "Any
  // emulator" too, which refreshes the table. A PlayStation source is given today's Duckstation
  // (exported RAM) when no target is chosen.
  void target_list_holds_the_source_console_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("ePSXe 2.0.5") << "1" << (psx_sids() << any) << "19";
    QTest::newRow("Duckstation") << "12" << (psx_sids() << any) << "19";
    QTest::newRow("pcsx Ver1") << "16" << (psx_sids() << any) << "19";
    QTest::newRow("Duckstation RAM") << "19" << (psx_sids() << any) << "19";
    QTest::newRow("DeSmuME") << "17" << (sids(17, 18) << any) << "";
    QTest::newRow("melonDS") << "18" << (sids(17, 18) << any) << "";
    QTest::newRow("Any emulator") << any << (sids(1, 19) << any) << any;
  }
  void target_list_holds_the_source_console() {
    QFETCH(QString, source);
    QFETCH(QStringList, targets);
    QFETCH(QString, chosen);
    // Start from the other console, with a target the new list does not hold, so a stale list
    // or a stale choice would show.
    select(panel().combobox_from, is_nds(source) ? "1" : "18");
    select(panel().combobox_to, source == any ? any : is_nds(source) ? "1" : "18");
    select(panel().combobox_from, source);
    QCOMPARE(item_ids(panel().combobox_to), targets);
    QCOMPARE(panel().combobox_to->currentData().toString(), chosen);
  }

  void chooser_shows_for_static_targets_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("shown");
    for (int id = 1; id <= 19; ++id) {
      const bool fixed_address = id <= 7 || id == 13 || id == 17;
      QTest::addRow("target %d", id) << QString::number(id) << fixed_address;
    }
    QTest::newRow("Any emulator") << any << false;
  }
  void chooser_shows_for_static_targets() {
    QFETCH(QString, target);
    QFETCH(bool, shown);
    // The opposite state first, so the handler must change it.
    choose(is_nds(target) ? "17" : "1", is_nds(target) ? (shown ? "18" : "17") : (shown ? "8" : "1"));
    select(panel().combobox_to, target);
    for (QWidget* chooser : chooser_of(panel())) QCOMPARE(chooser->isVisible(), shown);
  }

  // A new source keeps the target when it is of the same console; the chooser follows the target.
  void source_change_keeps_a_target_of_its_console_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("next_source");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QString>("kept");  // empty: no target chosen
    QTest::newRow("same console, static target") << "1" << "2" << (psx_sids() << any) << "1";
    QTest::newRow("same console, relative target") << "12" << "13" << (psx_sids() << any) << "12";
    QTest::newRow("other console") << "1" << "17" << (sids(17, 18) << any) << "";
    // "Any emulator" is offered for every console.
    QTest::newRow("Any emulator, other console") << any << "17" << (sids(17, 18) << any) << any;
    QTest::newRow("Any emulator as the source") << "12" << any << (sids(1, 19) << any) << "12";
  }
  void source_change_keeps_a_target_of_its_console() {
    QFETCH(QString, target);
    QFETCH(QString, next_source);
    QFETCH(QStringList, targets);
    QFETCH(QString, kept);
    // Filling the target picker must not count as choosing its first item (a static-address one).
    select(panel().combobox_from, "1");
    QVERIFY(!panel().radio_static->isVisible());
    select(panel().combobox_to, "1");
    QTest::mouseClick(panel().radio_relative, Qt::LeftButton);
    select(panel().combobox_to, target);

    select(panel().combobox_from, next_source);
    QCOMPARE(item_ids(panel().combobox_to), targets);
    QCOMPARE(panel().combobox_to->currentData().toString(), kept);
    const bool shown = kept == "1";
    for (QWidget* chooser : chooser_of(panel())) QCOMPARE(chooser->isVisible(), shown);

    // Hiding keeps the chosen style and its explanation for the next static-address target.
    select(panel().combobox_to, targets.front());
    QVERIFY(panel().radio_relative->isChecked());
    QCOMPARE(lines_of(panel().info), QStringList({"Addresses are actual", "Console Memory Offsets"}));
  }

  // "Save as" follows the input: a name given for another input gives way to the derived one.
  void save_as_follows_the_input_data() {
    QTest::addColumn<QString>("first");   // the input when the name is given; empty: none yet
    QTest::addColumn<QString>("how");     // how the name is given: "typed", "dialog", "dropped"
    QTest::addColumn<QString>("second");  // the input chosen next
    QTest::addColumn<bool>("kept");
    QTest::newRow("typed, another input") << "a.ct" << "typed" << "b.ct" << false;
    QTest::newRow("typed, the same input again") << "a.ct" << "typed" << "a.ct" << true;
    QTest::newRow("typed before any input") << "" << "typed" << "b.ct" << true;
    QTest::newRow("picked in the dialog, another input") << "a.ct" << "dialog" << "b.ct" << false;
    QTest::newRow("dropped, another input") << "a.ct" << "dropped" << "b.ct" << false;
  }
  void save_as_follows_the_input() {
    QFETCH(QString, first);
    QFETCH(QString, how);
    QFETCH(QString, second);
    QFETCH(bool, kept);
    for (const char* name : {"a.ct", "b.ct", "mine.ct"}) QFile::remove(path(name));
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("a.ct")) && QFile::copy(TABVOX_SAMPLE, path("b.ct")));
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    if (!first.isEmpty()) panel().filename_load->setText(path(first));
    if (how == "typed") {
      panel().filename_save->setFocus();
      QTest::keyClicks(panel().filename_save, path("mine.ct"));
    } else if (how == "dialog") {
      QFileDialog* dialog = browse(panel().browse_2);
      dialog->selectFile(path("mine.ct"));
      static_cast<QDialog*>(dialog)->accept();
      verify_closed();
    } else {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(path("mine.ct"))});
      const QPoint where = panel().filename_save->mapTo(window.get(), panel().filename_save->rect().center());
      QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, {});
      QApplication::sendEvent(window.get(), &enter);
      QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, {});
      QApplication::sendEvent(window.get(), &drop);
    }
    QCOMPARE(panel().filename_save->text(), path("mine.ct"));
    panel().filename_load->setText(path(second));
    QCOMPARE(panel().filename_save->text(), kept ? path("mine.ct") : QString());
    QCOMPARE(panel().filename_save->placeholderText(),
             QStringLiteral("Beside it, as %1_converted.ct").arg(QFileInfo(second).completeBaseName()));
  }

  // A new input typed into its box counts once the typing ends, and Convert ends it.
  void save_as_follows_a_typed_input() {
    for (const char* name : {"a.ct", "b.ct", "mine.ct", "b_converted.ct"}) QFile::remove(path(name));
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("a.ct")) && QFile::copy(TABVOX_SAMPLE, path("b.ct")));
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    choose("1", "12");
    panel().filename_load->setText(path("a.ct"));
    panel().filename_save->setFocus();
    QTest::keyClicks(panel().filename_save, path("mine.ct"));
    panel().filename_load->setFocus();
    panel().filename_load->selectAll();
    QTest::keyClicks(panel().filename_load, path("b.ct"));
    QCOMPARE(panel().filename_save->text(), path("mine.ct"));  // still typing
    QTest::keyClick(panel().filename_load, Qt::Key_Return);
    QCOMPARE(panel().filename_save->text(), QString());
    QVERIFY(QFile::exists(path("b_converted.ct")));
    QVERIFY(!QFile::exists(path("mine.ct")));
  }

  void info_box_explains_the_checked_style() {
    choose("1", "1");
    const QStringList static_lines = {"Emulator static Addresses",
                                      "Each entry gets one fixed address in the emulator's memory"};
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
};

QTEST_MAIN(Panel_test)
#include "panel_test.moc"
