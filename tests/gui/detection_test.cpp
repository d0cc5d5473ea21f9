// Which profile a chosen table looks made for: the line under the file box and the source it picks.
#include <QMimeData>

#include "door_run.h"
#include "globals.h"
#include "tabvox/path_text.h"
#include "window_fixture.h"
#include "window_profiles.h"

namespace {

QString table(const QString& name) {
  return name == "sample" ? QStringLiteral(TABVOX_SAMPLE) : QStringLiteral(TABVOX_REAL_TABLES) + name + ".ct";
}

}  // namespace

class Detection_test : public Window_fixture {
  Q_OBJECT

  void drop_onto_window(const QString& dropped) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    const QPoint where = panel().filename_load->mapTo(window.get(), panel().filename_load->rect().center());
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &drop);
  }

 private slots:
  void a_chosen_table_is_told_and_may_choose_the_source_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");  // chosen before the table; empty: none
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("line");    // a trailing "*": the line starts so
    QTest::addColumn<QString>("chosen");  // the source picker's text afterwards
    QTest::newRow("one best, no source yet") << "01-psx-epsxe-armored-core" << "" << false
                                             << "Looks made for ePSXe 1.7.0 (6 of 6 entries)" << "ePSXe 1.7.0";
    QTest::newRow("one best, dropped") << "sample" << "" << true << "Looks made for ePSXe 2.0.5 (4 of 4 entries)"
                                       << "ePSXe 2.0.5";
    QTest::newRow("a tie chooses nothing") << "05-psx-epsxe-bof4-absolute-mixed" << "" << false
                                           << "Could be ePSXe 1.9.0, 1.8.0 or 1.7.0" << "";
    QTest::newRow("no fit") << "07-psx-epsxe-digimon-pal-german" << "" << false
                            << "Fits none of the emulator profiles" << "";
    QTest::newRow("chosen source kept, and warned about")
        << "01-psx-epsxe-armored-core" << "1" << false
        << "Looks made for ePSXe 1.7.0 (6 of 6 entries); ePSXe 2.0.5 fits none" << "ePSXe 2.0.5";
    QTest::newRow("chosen source fitting a few")
        << "sample" << "7" << false << "Looks made for ePSXe 2.0.5 (4 of 4 entries); ePSXe 1.7.0 fits only *"
        << "ePSXe 1.7.0";
    QTest::newRow("chosen source among the best, not warned about")
        << "05-psx-epsxe-bof4-absolute-mixed" << "6" << false << "Could be ePSXe 1.9.0, 1.8.0 or 1.7.0"
        << "ePSXe 1.8.0";
  }
  void a_chosen_table_is_told_and_may_choose_the_source() {
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(bool, dropped);
    QFETCH(QString, line);
    QFETCH(QString, chosen);
    if (!source.isEmpty()) select(panel().combobox_from, source);
    if (dropped) {
      drop_onto_window(table(name));
    } else {
      panel().filename_load->setText(table(name));
    }
    const QString shown = panel().detection->text();
    if (line.endsWith('*')) {
      QVERIFY2(shown.startsWith(line.chopped(1)), qPrintable(shown));
    } else {
      QCOMPARE(shown, line);
    }
    QCOMPARE(panel().combobox_from->currentText(), chosen);
    // A source chosen here fills the target picker as a choice by hand does.
    QCOMPARE(panel().combobox_to->count() > 0, !chosen.isEmpty());
  }

  void the_warning_follows_the_source() {
    panel().filename_load->setText(table("01-psx-epsxe-armored-core"));
    QCOMPARE(panel().detection->text(), QStringLiteral("Looks made for ePSXe 1.7.0 (6 of 6 entries)"));
    select(panel().combobox_from, "1");
    QVERIFY(panel().detection->text().contains("ePSXe 2.0.5 fits none"));
    panel().filename_load->clear();
    QCOMPARE(panel().detection->text(), QString());
  }

  // A table written for any emulator is told as such, and chooses "Any emulator" as its source.
  void a_table_for_any_emulator_is_told() {
    QVERIFY(tabvox::testing::convert_path({emulator_list[0], window_profiles().any_for("PSX"), RELATIVE},
                                          tabvox::path_from_text(table("sample").toStdString()),
                                          tabvox::path_from_text(path("for_any.ct").toStdString()))
                .saved);
    panel().filename_load->setText(path("for_any.ct"));
    QCOMPARE(panel().detection->text(), QStringLiteral("Looks made for Any emulator (4 of 4 entries)"));
    QCOMPARE(panel().combobox_from->currentData().toString(), QStringLiteral("0"));
    select(panel().combobox_from, "1");
    QCOMPARE(panel().detection->text(),
             QStringLiteral("Looks made for Any emulator (4 of 4 entries); ePSXe 2.0.5 fits none"));
  }

  // The window keeps the table it read until the path or the file changes: a file rewritten
  // behind its back, to the same size and time, is not read again for another source.
  void the_table_is_read_again_only_when_its_file_changes() {
    const QString kept = path("kept.ct");
    QFile::remove(kept);
    QVERIFY(QFile::copy(table("sample"), kept));
    panel().filename_load->setText(kept);
    const QString first = panel().detection->text();
    QCOMPARE(first, QStringLiteral("Looks made for ePSXe 2.0.5 (4 of 4 entries)"));

    const QDateTime changed = QFileInfo(kept).lastModified();
    QByteArray other = read_file(kept).replace("ePSXe.exe", "other.exe");  // the same length
    QVERIFY(write_file(kept, other));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(changed, QFileDevice::FileModificationTime));
    file.close();
    select(panel().combobox_from, "2");
    QVERIFY2(panel().detection->text().startsWith(first), qPrintable(panel().detection->text()));

    QVERIFY(file.open(QIODevice::ReadWrite) &&
            file.setFileTime(changed.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    select(panel().combobox_from, "3");
    QVERIFY2(!panel().detection->text().startsWith(first), qPrintable(panel().detection->text()));
  }

  // A table that cannot be read is told under its box as soon as it is chosen, in the words the
  // conversion would use.
  void a_table_that_cannot_be_read_is_told_at_once_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // null: no such file; "<folder>": a folder
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing") << "missing.ct" << QByteArray() << "No such file or directory";
    QTest::newRow("a folder") << "tables.ct" << QByteArray("<folder>") << "it is a folder, not a file";
    QTest::newRow("not a cheat table") << "notes.ct" << QByteArray("<notes/>")
                                       << "not a cheat table: its root element is <notes>";
    QTest::newRow("not XML") << "text.ct" << QByteArray("hello") << "line 1: not well-formed XML";
    QTest::newRow("empty") << "empty.ct" << QByteArray("") << "the file is empty";
  }
  void a_table_that_cannot_be_read_is_told_at_once() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    QDir(path(name)).removeRecursively();
    QFile::remove(path(name));
    if (content == "<folder>") {
      QVERIFY(QDir(scratch.path()).mkdir(name));
    } else if (!content.isNull()) {
      QVERIFY(write_file(path(name), content));
    }
    panel().filename_load->setText(path(name));
    const QString line = panel().detection->text();
    QVERIFY2(line.startsWith("Could not read " + name + ": " + cause), qPrintable(line));
    // Convert says the same of it.
    choose("1", "12");
    press_convert();
    const QString what = line.section(": ", 1);
    QVERIFY2(only_message().endsWith(QDir::toNativeSeparators(path(name)) + ": " + what), qPrintable(only_message()));
  }

  // A path being typed is told of only once the typing ends: no complaint at every letter.
  void a_typed_path_is_told_when_the_typing_ends() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    panel().filename_load->setFocus();
    QTest::keyClicks(panel().filename_load, path("missing.ct"));
    QCOMPARE(panel().detection->text(), QString());
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    QCOMPARE(panel().detection->text(), QStringLiteral("Could not read missing.ct: No such file or directory"));
    // A table that is there is told as its path is typed.
    panel().filename_load->clear();
    panel().filename_load->setFocus();
    QTest::keyClicks(panel().filename_load, table("sample"));
    QCOMPARE(panel().detection->text(), QStringLiteral("Looks made for ePSXe 2.0.5 (4 of 4 entries)"));
  }

  // The line is read as part of the form, not as small print.
  void the_line_looks_like_body_text() {
    select(panel().combobox_from, "1");
    panel().filename_load->setText(table("01-psx-epsxe-armored-core"));  // a long line, with the warning
    QLabel* line = panel().detection;
    const QLabel* body = panel().label_static;  // a caption with no style of its own
    QCOMPARE(line->font(), body->font());
    QCOMPARE(line->palette().color(QPalette::WindowText), body->palette().color(QPalette::WindowText));
    QVERIFY(line->isVisible());
    QVERIFY2(line->heightForWidth(line->width()) <= line->height(), "the line is cut off");
  }
};

QTEST_MAIN(Detection_test)
#include "detection_test.moc"
