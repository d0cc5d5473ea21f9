// The pickers and the output-style chooser.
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
