// Several tables at once: chosen or dropped together, converted by one request, and told in one
// list whose rows open their reports and convert a refused table again.
#include <QMimeData>
#include <QTableView>
#include <QTreeWidget>

#include "door_run.h"
#include "globals.h"
#include "report_view.h"
#include "results_view.h"
#include "tabvox/path_text.h"
#include "window_fixture.h"

namespace {

// The real table that three_tables copies in as made_for_170.ct and that the convert-again test
// converts directly.
const QString armored_core = QStringLiteral(TABVOX_REAL_TABLES "01-psx-epsxe-armored-core.ct");

// Reads one column from every top-level row, in list order.
QStringList column(const QTreeWidget* list, int column) {
  QStringList cells;
  for (int row = 0; row < list->topLevelItemCount(); ++row) cells << list->topLevelItem(row)->text(column);
  return cells;
}

// Wraps each path in double quotes and joins them with spaces, the form the load field takes for
// several files. For example, a.ct and b.ct become "a.ct" "b.ct".
QString quoted(const QStringList& paths) {
  QStringList each;
  for (const QString& path : paths) each << '"' + path + '"';
  return each.join(' ');
}

}  // namespace

// Each private slot is a Qt Test case for converting several tables at once. _data slots supply
// the rows the same-named slot fetches.
class Results_view_test : public Window_fixture {
  Q_OBJECT

  // sample.ct converts from ePSXe 2.0.5, made_for_170.ct does not fit it, broken.ct is no table.
  QStringList three_tables() {
    // Outputs are removed as well, so an earlier run's files neither prompt about replacing nor
    // make a missing output seem present.
    for (const char* name : {"sample.ct", "made_for_170.ct", "broken.ct", "sample_converted.ct", "made_for_170_converted.ct"}) {
      QFile::remove(path(name));
    }
    QFile::copy(TABVOX_SAMPLE, path("sample.ct"));
    QFile::copy(armored_core, path("made_for_170.ct"));
    // An unterminated document, which makes the broken.ct row fail to be read.
    write_file(path("broken.ct"), "<CheatTable><CheatEntries>");
    // The rows of the results list follow this order, which the tests index by.
    return {path("sample.ct"), path("made_for_170.ct"), path("broken.ct")};
  }

  // Null until a batch conversion has shown the list.
  Results_view* results() const { return window->findChild<Results_view*>(); }
  QTreeWidget* list() const { return results()->findChild<QTreeWidget*>(QStringLiteral("results")); }

  // Matches the caption with its '&' markers removed and only among visible buttons. A hidden
  // button therefore counts as absent, which the convert-again test relies on.
  QPushButton* button(const QString& caption) const {
    for (QPushButton* button : results()->findChildren<QPushButton*>()) {
      if (button->text().remove(u'&') == caption && button->isVisible()) return button;
    }
    return nullptr;
  }

 private slots:
  void several_are_chosen_in_the_open_dialog() {
    const QStringList tables = three_tables().mid(0, 2);
    // A save name is typed first, to show that choosing several tables clears it.
    panel().filename_save->setText(QStringLiteral("mine.ct"));
    QFileDialog* dialog = browse(panel().browse_1);
    QVERIFY(dialog != nullptr);
    // ExistingFiles mode lets one dialog pick several files.
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    dialog->setDirectory(scratch.path());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* names = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The quoted names are relative to the directory set above.
    names->setText(QStringLiteral("\"sample.ct\" \"made_for_170.ct\""));
    static_cast<QDialog*>(dialog)->accept();
    verify_closed();
    QCOMPARE(panel().filename_load->text(), quoted(tables));
    // Each is saved under its own derived name.
    QCOMPARE(panel().filename_save->text(), QString());
    QVERIFY(!panel().filename_save->isEnabled());
    QVERIFY(!panel().browse_2->isEnabled());
    QCOMPARE(panel().detection->text(), QStringLiteral("2 tables"));
  }

  // Tables among what is dropped are taken, wherever they land; what is not is told.
  void several_are_dropped() {
    const QStringList tables = three_tables().mid(0, 2);
    write_file(path("notes.txt"), "notes");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(tables[0]), QUrl::fromLocalFile(path("notes.txt")), QUrl::fromLocalFile(tables[1])});
    // Drag events are sent to the window, so the save field's centre is mapped into the window's
    // coordinates.
    const QPoint where = panel().filename_save->mapTo(window.get(), panel().filename_save->rect().center());
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &drop);
    QCOMPARE(panel().filename_load->text(), quoted(tables));
    QCOMPARE(panel().filename_save->text(), QString());
    QCOMPARE(panel().status->text(), QStringLiteral("notes.txt is not a cheat table (.ct)."));
  }

  // The line under the box counts them and tells those that cannot be read.
  void the_line_tells_of_them_all() {
    const QStringList tables = three_tables();
    // copy.ct does not exist yet, so the detection line reports the read error.
    panel().filename_load->setText(quoted({tables[0], path("copy.ct")}));
    QCOMPARE(panel().detection->text(), QStringLiteral("2 tables; Could not read copy.ct: No such file or directory"));
    QFile::copy(TABVOX_SAMPLE, path("copy.ct"));
    panel().filename_load->clear();
    // Clearing first makes the same text a new change, so detection runs again now that copy.ct
    // exists.
    panel().filename_load->setText(quoted({tables[0], path("copy.ct")}));
    QCOMPARE(panel().detection->text(), QStringLiteral("2 tables, all looking made for ePSXe 2.0.5"));
    // The source picker follows what the detection found.
    QCOMPARE(panel().combobox_from->currentText(), QStringLiteral("ePSXe 2.0.5"));
    QFile::remove(path("copy.ct"));
  }

  // One list says what became of each; the outputs are named as for one table.
  void each_is_converted_and_listed() {
    const QStringList tables = three_tables();
    choose("1", "12");
    panel().filename_load->setText(quoted(tables));
    press_convert();
    QVERIFY(results() != nullptr);
    QTRY_VERIFY(results()->isActiveWindow());
    QCOMPARE(results()->windowModality(), Qt::ApplicationModal);
    QCOMPARE(results()->findChild<QLabel*>(QStringLiteral("counts"))->text(),
             QStringLiteral("3 tables: 1 converted, 1 refused, 1 failed."));
    QCOMPARE(column(list(), 0), QStringList({"sample.ct", "made_for_170.ct", "broken.ct"}));
    QCOMPARE(column(list(), 1), QStringList({"converted", "refused", "failed"}));
    const QStringList details = column(list(), 2);
    // Paths in the details use the platform's native separators.
    QVERIFY2(details[0].startsWith("Saved to " + QDir::toNativeSeparators(path("sample_converted.ct"))), qPrintable(details[0]));
    QVERIFY2(details[1].startsWith("does not fit ePSXe 2.0.5") && details[1].endsWith("Use ePSXe 1.7.0?"),
             qPrintable(details[1]));
    QVERIFY2(details[2].startsWith("Could not read: line 1"), qPrintable(details[2]));
    // Only the converted table is written. The refused and the failed one leave no output.
    QVERIFY(QFile::exists(path("sample_converted.ct")));
    QVERIFY(!QFile::exists(path("made_for_170_converted.ct")));
    QVERIFY(!QFile::exists(path("broken_converted.ct")));
    // The list takes the place of message boxes after a batch.
    QVERIFY(message_boxes().isEmpty());
  }

  // Enter on a row opens its report; a table that was not read has none.
  void each_row_opens_its_report() {
    choose("1", "12");
    panel().filename_load->setText(quoted(three_tables()));
    press_convert();
    QTRY_VERIFY(results() != nullptr && results()->isActiveWindow());
    // The list starts with focus and its first row current, so each Down moves one row.
    QVERIFY(list()->hasFocus());
    QTest::keyClick(results()->windowHandle(), Qt::Key_Down);  // the refused table
    QTest::keyClick(results()->windowHandle(), Qt::Key_Return);
    auto* report = results()->findChild<Report_view*>();
    QVERIFY(report != nullptr);
    QCOMPARE(report->windowTitle(), QStringLiteral("Report — made_for_170.ct"));
    // A refused table still has a report. Here it shows the table's six entries.
    QCOMPARE(report->findChild<QTableView*>()->model()->rowCount(), 6);
    QTest::keyClick(report->windowHandle(), Qt::Key_Escape);
    flush_deletions();
    QTest::keyClick(results()->windowHandle(), Qt::Key_Down);  // the broken one
    // broken.ct was never read, so Open Report is disabled and Return opens nothing.
    QVERIFY(!button("Open Report")->isEnabled());
    QTest::keyClick(results()->windowHandle(), Qt::Key_Return);
    QVERIFY(results()->findChild<Report_view*>() == nullptr);
  }

  // A refused table is converted again from the profile it fits, or from the source all the same.
  void a_refused_row_is_converted_again_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("source");  // the profile it was converted from
    // source is the 1-based profile the row is expected to be converted from in the end.
    QTest::newRow("Use the profile it fits") << "Use ePSXe 1.7.0" << "7";
    QTest::newRow("Convert Anyway") << "Convert Anyway" << "1";
  }
  void a_refused_row_is_converted_again() {
    QFETCH(QString, answer);
    QFETCH(QString, source);
    choose("1", "12");
    panel().filename_load->setText(quoted(three_tables()));
    press_convert();
    QTRY_VERIFY(results() != nullptr && results()->isActiveWindow());
    QVERIFY(button(answer) == nullptr);  // the converted table is current
    QTest::keyClick(results()->windowHandle(), Qt::Key_Down);
    QVERIFY(button(answer) != nullptr);
    // Its letter, as a user without a mouse presses it.
    QTest::keyClick(results()->windowHandle(), answer.startsWith("Use") ? Qt::Key_U : Qt::Key_A, Qt::AltModifier);
    // The refused row now reads converted; the other two rows are unchanged.
    QTRY_COMPARE(column(list(), 1), QStringList({"converted", "converted", "failed"}));
    QVERIFY(button(answer) == nullptr);
    QCOMPARE(results()->findChild<QLabel*>(QStringLiteral("counts"))->text(),
             QStringLiteral("3 tables: 2 converted, 1 failed."));
    // Converts the same table directly with the expected source, target emulator_list[11] (the
    // "12" chosen above, 1-based) and the RELATIVE style. Its output is the reference for the byte
    // comparison below.
    const tabvox::Outcome expected = tabvox::testing::convert_path(
        {emulator_list[std::size_t(source.toInt() - 1)], emulator_list[11], RELATIVE, true},
        tabvox::path_from_text(armored_core.toStdString()), tabvox::path_from_text(path("expected.ct").toStdString()));
    QVERIFY(expected.saved);
    QCOMPARE(read_file(path("made_for_170_converted.ct")), read_file(path("expected.ct")));
    // The source picker is the batch's, not the row's.
    QCOMPARE(panel().combobox_from->currentData().toString(), QStringLiteral("1"));
  }

  // Outputs that exist are asked about one by one, until "Replace All".
  void replace_all_answers_for_the_rest_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QStringList>("replaced");
    // With Replace All, one question covers both files. With Cancel, each file is asked about, and
    // neither is replaced.
    QTest::newRow("Replace All") << "Replace All" << 1 << QStringList{"first", "second"};
    QTest::newRow("Cancel each") << "Cancel" << 2 << QStringList{};
  }
  void replace_all_answers_for_the_rest() {
    QFETCH(QString, answer);
    QFETCH(int, asked);
    QFETCH(QStringList, replaced);
    QStringList tables;
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
      QFile::remove(path(name + ".ct"));
      QFile::copy(TABVOX_SAMPLE, path(name + ".ct"));
      // An output already present, so converting has to ask before replacing it.
      write_file(path(name + "_converted.ct"), "earlier");
      tables << path(name + ".ct");
    }
    choose("1", "12");
    panel().filename_load->setText(quoted(tables));
    // The fixture's prompts answer each question with this button and record what was asked.
    prompts.answer_with(answer);
    press_convert();
    QCOMPARE(prompts.asked.size(), asked);
    QStringList buttons = prompts.buttons.value(0);
    // Sorted so the check does not depend on the buttons' order.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Cancel", "Replace", "Replace All"}));
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
      // A file counts as replaced when its content is no longer "earlier".
      QCOMPARE(read_file(path(name + "_converted.ct")) != "earlier", replaced.contains(name));
    }
    // Cancelled rows read "kept" instead of "converted".
    QCOMPARE(column(list(), 1), replaced.isEmpty() ? QStringList({"kept", "kept"}) : QStringList({"converted", "converted"}));
  }

  // Every outcome the door can give has its words in the list.
  void every_outcome_has_its_words_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("details");
    QTest::newRow("needs nothing") << int(tabvox::Status::needs_nothing) << "needs nothing"
                                   << "it works in every emulator as it is; nothing was written";
    QTest::newRow("kept") << int(tabvox::Status::declined) << "kept"
                          << QDir::toNativeSeparators(path("game_converted.ct")) + " was kept as it was";
  }
  void every_outcome_has_its_words() {
    QFETCH(int, status);
    QFETCH(QString, word);
    QFETCH(QString, details);
    // An Outcome built by hand, with only a status and the two paths set and nothing converted.
    tabvox::Outcome outcome;
    outcome.status = tabvox::Status(status);
    outcome.input = tabvox::path_from_text(path("game.ct").toStdString());
    outcome.output = tabvox::path_from_text(path("game_converted.ct").toStdString());
    std::vector<tabvox::Outcome> outcomes;
    outcomes.push_back(outcome);
    // Two identical outcomes, so the list has several rows.
    outcomes.push_back(outcome);
    // Shows the list directly, without running a conversion.
    show_results(window.get(), std::move(outcomes), false, {});
    QCOMPARE(column(list(), 1), QStringList({word, word}));
    QCOMPARE(column(list(), 2), QStringList({details, details}));
    // For these statuses neither a report nor a folder can be opened from the current row.
    QVERIFY(!button("Open Report")->isEnabled());
    QVERIFY(!button("Open Folder")->isEnabled());
  }
};

QTEST_MAIN(Results_view_test)
#include "results_view_test.moc"
