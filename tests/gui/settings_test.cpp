// Choices remembered from one run of the window to the next.
#include <QDir>
#include <QSettings>

#include "window_fixture.h"

// Each private slot is a Qt Test case that makes choices, opens a new window and checks what it
// restores.
class Settings_test : public Window_fixture {
  Q_OBJECT

  // The store the window keeps them in, as a user's earlier run left it.
  static void store(const QMap<QString, QString>& values) {
    // Writes into the same QSettings scope that the final checks read.
    QSettings settings(QStringLiteral("Tabvox"), QStringLiteral("tabvox"));
    for (auto value = values.begin(); value != values.end(); ++value) settings.setValue(value.key(), value.value());
  }
  // The value stored as the item's data, for example "1", rather than its shown text.
  QString chosen(QComboBox* picker) const { return picker->currentData().toString(); }

  void pick_in_dialog(QPushButton* button, const QString& file) {
    QFileDialog* dialog = browse(button);
    QVERIFY(dialog != nullptr);
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();  // what its confirm button does
    verify_closed();
  }

 private slots:
  void choices_are_restored_at_start() {
    QDir(scratch.path()).mkpath("in");
    QDir(scratch.path()).mkpath("out");
    // The folder the open dialog is later expected to reopen in.
    QVERIFY(write_file(path("in/game.ct"), "<CheatTable/>"));
    choose("1", "13");
    QTest::mouseClick(panel().radio_relative, Qt::LeftButton);
    pick_in_dialog(panel().browse_1, path("in/game.ct"));
    panel().filename_load->clear();
    pick_in_dialog(panel().browse_2, path("out/new.ct"));

    // A fresh window reads the stored choices, as a new run would.
    new_window();
    QCOMPARE(chosen(panel().combobox_from), QStringLiteral("1"));
    QCOMPARE(chosen(panel().combobox_to), QStringLiteral("13"));
    QVERIFY(panel().radio_relative->isVisible());
    QVERIFY(panel().radio_relative->isChecked());
    // Paths are not remembered, only the folders the dialogs were used in.
    QCOMPARE(panel().filename_load->text(), QString());
    QCOMPARE(panel().filename_save->text(), QString());
    for (auto [button, folder] : {std::pair{panel().browse_1, "in"}, std::pair{panel().browse_2, "out"}}) {
      QFileDialog* dialog = browse(button);
      QCOMPARE(dialog->directory().absolutePath(), path(folder));
      // Rejecting leaves the remembered folders as they were.
      dialog->reject();
      verify_closed();
    }
    const QSettings settings(QStringLiteral("Tabvox"), QStringLiteral("tabvox"));
    // allKeys is sorted, and the stored keys are exactly these five, with no file paths among
    // them.
    QCOMPARE(settings.allKeys(), QStringList({"open_folder", "save_folder", "source", "style", "target"}));
  }

  void any_emulator_is_remembered_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // "0" is the any-emulator choice, which the store keeps as the text "any" rather than "0".
    QTest::newRow("as the target") << "1" << "0";
    QTest::newRow("as the source") << "0" << "12";
  }
  void any_emulator_is_remembered() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    choose(source, target);
    new_window();
    QCOMPARE(chosen(panel().combobox_from), source);
    QCOMPARE(chosen(panel().combobox_to), target);
    const QSettings settings(QStringLiteral("Tabvox"), QStringLiteral("tabvox"));
    QCOMPARE(settings.value(source == "0" ? "source" : "target").toString(), QStringLiteral("any"));
  }

  void a_new_source_is_remembered_without_a_target() {
    choose("1", "13");
    // A new source is chosen with no target set.
    select(panel().combobox_from, "17");
    new_window();
    QCOMPARE(chosen(panel().combobox_from), QStringLiteral("17"));
    // Index -1 means no target is chosen, and without a target the style buttons stay hidden.
    QCOMPARE(panel().combobox_to->currentIndex(), -1);
    QVERIFY(!panel().radio_static->isVisible());
  }

  void what_no_longer_fits_is_not_restored_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("restored_source");
    QTest::addColumn<QString>("restored_target");
    QTest::newRow("no such source") << "99" << "12" << "" << "" << "";
    // A PlayStation source without its target gets today's Duckstation, as with none remembered.
    QTest::newRow("no such target") << "1" << "99" << "" << "1" << "19";
    QTest::newRow("target of another console") << "1" << "18" << "" << "1" << "19";
    QTest::newRow("no target, Nintendo DS") << "17" << "" << "" << "17" << "";
    QTest::newRow("text that is no profile") << "ePSXe" << "" << "" << "" << "";
    // An unknown style keeps both profiles but checks neither style button.
    QTest::newRow("unknown style") << "1" << "2" << "sideways" << "1" << "2";
  }
  void what_no_longer_fits_is_not_restored() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, style);
    QFETCH(QString, restored_source);
    QFETCH(QString, restored_target);
    // open_folder names a folder that does not exist, so the dialog must open somewhere else.
    store({{"source", source}, {"target", target}, {"style", style}, {"open_folder", path("gone")}});
    new_window();
    QCOMPARE(chosen(panel().combobox_from), restored_source);
    QCOMPARE(chosen(panel().combobox_to), restored_target);
    QVERIFY(!panel().radio_static->isChecked() && !panel().radio_relative->isChecked());
    QFileDialog* dialog = browse(panel().browse_1);
    QVERIFY(dialog->directory().absolutePath() != path("gone"));
    dialog->reject();
  }
};

QTEST_MAIN(Settings_test)
#include "settings_test.moc"
