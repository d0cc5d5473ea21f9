// The report view: the warnings about the whole table first, every entry in columns, the filter,
// the sort, Copy and Save Report, reached with the keyboard as a user without a mouse does.
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QTableView>

#include "door_run.h"
#include "globals.h"
#include "report_view.h"
#include "tabvox/path_text.h"
#include "tabvox/report_json.h"
#include "tabvox/report_text.h"
#include "window_fixture.h"

namespace {

// Builds one CheatEntry element as four lines of text: the opening tag, the quoted description,
// the children on one line, and the closing tag. Each entry therefore moves the next one down by
// four lines, unless its children hold line breaks. In mixed_table the only such entry is Script,
// and it comes last.
std::string entry(const std::string& description, const std::string& children) {
  return "  <CheatEntry>\n   <Description>\"" + description + "\"</Description>\n   " + children + "\n  </CheatEntry>\n";
}

// ePSXe 2.0.5's entries of every kind, with a warning of every kind but the misfit.
const std::string mixed_table =
    "<CheatTable>\n <CheatEntries>\n" + entry("Gold", "<Address>00D9C8A4</Address>") +
    entry("Hero HP", "<Address>\"ePSXe.exe\"+A8C0F0</Address>") + entry("Level", "<Address>+4</Address>") +
    entry("Bad", "<Address>[00D9C8A4]+4</Address>") +
    entry("Time", "<Address>\"ePSXe.exe\"+4E8E8</Address><Offsets><Offset>8B2C0</Offset><Offset>10</Offset></Offsets>") +
    entry("Volume", "<Address>\"SPU.dll\"+1C40</Address>") +
    entry("Script", "<AssemblerScript>[ENABLE]\n[DISABLE]\n</AssemblerScript>") +
    " </CheatEntries>\n <UserdefinedSymbols><SymbolEntry><Name>hero</Name></SymbolEntry></UserdefinedSymbols>\n"
    " <LuaScript>print(1)</LuaScript>\n</CheatTable>\n";

QString keys(const QString& text) { return QString(text).remove(u'&'); }

}  // namespace

// Each private slot is a Qt Test case run against the report dialog. A slot ending in _data
// supplies the rows that the slot of the same name reads with QFETCH, and that slot runs once per
// row.
class Report_view_test : public Window_fixture {
  Q_OBJECT

  std::shared_ptr<const tabvox::Outcome> outcome_of(const std::string& table, int source = 1, bool force = false) {
    // Writes the table to game.ct in the scratch folder, then converts it as a dry run to the
    // fixed target emulator_list[18]. The source is 1-based, so the default of 1 picks
    // emulator_list[0]. The result is wrapped in a shared_ptr to const, the form that show_report
    // and open take.
    const QString name = path("game.ct");
    write_file(name, QByteArray::fromStdString(table));
    return std::make_shared<const tabvox::Outcome>(tabvox::testing::convert_path(
        {.source = emulator_list[std::size_t(source - 1)], .target = emulator_list[18], .force = force, .dry_run = true},
        tabvox::path_from_text(name.toStdString())));
  }

  // Returns nullptr when the view never becomes the active window. Each test checks that before
  // using the view, because keyboard events sent through the window handle would not reach an
  // inactive one.
  Report_view* open(const std::shared_ptr<const tabvox::Outcome>& outcome) {
    Report_view* view = show_report(window.get(), outcome);
    if (!QTest::qWaitForWindowActive(view)) return nullptr;
    return view;
  }

  // Finds the table by its object name. model_of relies on that lookup succeeding.
  static QTableView* entries_of(QWidget* view) { return view->findChild<QTableView*>(QStringLiteral("entries")); }
  static QAbstractItemModel* model_of(QWidget* view) { return entries_of(view)->model(); }

  // Reads the column through the model the table shows, so the cells come in the order and subset
  // of the current filter and sort. The filter and sort tests depend on that.
  static QStringList column(QWidget* view, int column) {
    QStringList cells;
    QAbstractItemModel* model = model_of(view);
    for (int row = 0; row < model->rowCount(); ++row) cells << model->index(row, column).data().toString();
    return cells;
  }

  // Sends the key to the view's window rather than to a widget, so it reaches whichever widget has
  // focus, as a real key press does. This is how Alt letters reach buttons and Up or Down reach a
  // focused combo box.
  static void press(QWidget* view, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(view->windowHandle(), key, modifiers);
  }

 private slots:
  // Show Report in the box after a conversion, and Escape back to the box.
  void the_result_box_opens_it() {
    // Removes an output left by an earlier run, so the conversion does not find an existing file
    // to ask about.
    QFile::remove(path("sample_converted.ct"));
    // QFile::copy does not overwrite, so it fails when sample.ct is already there; an existing
    // copy is accepted as well.
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("sample.ct")) || QFile::exists(path("sample.ct")));
    choose("1", "12");
    panel().filename_load->setText(path("sample.ct"));
    press_convert();
    // value(0) is null when no box was shown, which the next check catches.
    QMessageBox* box = message_boxes().value(0);
    QVERIFY(box != nullptr);
    press(box, Qt::Key_R, Qt::AltModifier);  // a button's letter clicks it after showing it pressed
    // Polls, because the report opens only once the button's click has gone through.
    QTRY_VERIFY(box->findChild<Report_view*>() != nullptr);
    auto* view = box->findChild<Report_view*>();
    QTRY_VERIFY(view->isActiveWindow());
    // The report is application modal, so the box behind it cannot be used while it is open.
    QCOMPARE(view->windowModality(), Qt::ApplicationModal);
    QCOMPARE(view->windowTitle(), QStringLiteral("Report — sample.ct"));
    QCOMPARE(model_of(view)->rowCount(), 5);
    // It can be made larger or smaller than it opens.
    const QSize opened = view->size();
    // Growing the view and reading the size back checks that it is not fixed at the size it opened
    // with.
    view->resize(opened + QSize(120, 80));
    QCOMPARE(view->size(), opened + QSize(120, 80));
    press(view, Qt::Key_Escape);
    // Deletion of the closed view may be deferred, so pending deletions are processed before
    // checking that it is no longer a child of the box.
    flush_deletions();
    QVERIFY(box->findChild<Report_view*>() == nullptr);
    QVERIFY(box->isVisible());
  }

  // The table's own warnings lead, the most important first; those about an entry are in its row.
  void the_whole_table_comes_first_data() {
    QTest::addColumn<bool>("misfit");
    QTest::addColumn<QStringList>("starts");
    // With the mixed table, the pointer-path warning comes from Time's offsets, the symbols
    // warning from UserdefinedSymbols, and the Lua warning from the LuaScript element.
    QTest::newRow("a table that fits") << false
                                       << QStringList{"⚠ 1 entry followed a pointer path", "⚠ the table's own symbols",
                                                      "⚠ the table's Lua script"};
    QTest::newRow("a table that does not fit its source, converted anyway")
        << true << QStringList{"⚠ 6 of 6 converted entries are outside the console's memory"};
  }
  void the_whole_table_comes_first() {
    QFETCH(bool, misfit);
    QFETCH(QStringList, starts);
    // The misfit case converts a real table with force set, because without force a table that
    // does not fit its source is not converted.
    const std::string table = misfit ? read_file(TABVOX_REAL_TABLES "01-psx-epsxe-armored-core.ct").toStdString()
                                     : mixed_table;
    Report_view* view = open(outcome_of(table, 1, misfit));
    QVERIFY(view != nullptr);
    const QStringList shown = lines_of(view->findChild<QListWidget*>(QStringLiteral("table_warnings")));
    // Only the leading lines are compared, each by prefix, so further warnings do not fail the
    // test. A failure message prints every line shown.
    QVERIFY2(shown.size() >= starts.size(), qPrintable(shown.join('\n')));
    for (int i = 0; i < starts.size(); ++i) QVERIFY2(shown[i].startsWith(starts[i]), qPrintable(shown[i]));
    // Above the entries.
    QVERIFY(view->findChild<QListWidget*>()->mapTo(view, QPoint()).y() < entries_of(view)->mapTo(view, QPoint()).y());
  }

  void every_entry_in_columns() {
    Report_view* view = open(outcome_of(mixed_table));
    QVERIFY(view != nullptr);
    QAbstractItemModel* model = model_of(view);
    QStringList headers;
    for (int i = 0; i < model->columnCount(); ++i) headers << model->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Line", "Description", "Status", "Before", "After", "Location", "Note"}));
    QCOMPARE(column(view, 0), QStringList({"3", "7", "11", "15", "19", "23", "27"}));
    QCOMPARE(column(view, 1), QStringList({"Gold", "Hero HP", "Level", "Bad", "Time", "Volume", "Script"}));
    // Level's address "+4" is left unchanged as relative to its parent. Bad's bracketed address
    // fails. Script, which holds only an Auto Assembler script, is unchanged.
    QCOMPARE(column(view, 2),
             QStringList({"converted", "converted", "unchanged", "failed", "converted", "converted", "unchanged"}));
    // Time, the fifth entry and so row 4, is the only entry with offsets. Before shows its base
    // address with the offsets in brackets.
    const QStringList row_time = {"19", "Time", "converted", "\"ePSXe.exe\"+4E8E8 [8B2C0, 10]", "RAM [8B2C0]", "8B2C0", ""};
    // Comparing cell by cell makes a failure name the column that differs.
    for (int i = 0; i < row_time.size(); ++i) QCOMPARE(model->index(4, i).data().toString(), row_time[i]);
    QCOMPARE(model->index(2, 6).data().toString(), QStringLiteral("its address is relative to its parent"));
    // The longer notes are checked only by a fragment or a prefix, so the rest of their wording
    // may change.
    QVERIFY(model->index(3, 6).data().toString().contains("[00D9C8A4]"));
    QVERIFY(model->index(5, 6).data().toString().startsWith("⚠ the Address names the module SPU.dll"));
    QVERIFY(model->index(6, 6).data().toString().contains("⚠ the entry's Auto Assembler script is not converted"));
  }

  // Alt+H reaches the filter; its items count the entries of each kind.
  void the_filter_shows_one_kind_data() {
    // downs counts Down presses from the first item, "All entries". The items run All, Failed,
    // Unchanged, Converted, With warnings.
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("descriptions");
    QTest::newRow("failed") << 1 << "Failed (1)" << QStringList{"Bad"};
    QTest::newRow("unchanged") << 2 << "Unchanged (2)" << QStringList{"Level", "Script"};
    QTest::newRow("converted") << 3 << "Converted (4)" << QStringList{"Gold", "Hero HP", "Time", "Volume"};
    // Only Volume and Script count as with warnings. Time's pointer-path warning is among the
    // table's warnings, not in its row.
    QTest::newRow("with warnings") << 4 << "With warnings (2)" << QStringList{"Volume", "Script"};
    QTest::newRow("all again") << 0 << "All entries (7)"
                               << QStringList{"Gold", "Hero HP", "Level", "Bad", "Time", "Volume", "Script"};
  }
  void the_filter_shows_one_kind() {
    QFETCH(int, downs);
    QFETCH(QString, item);
    QFETCH(QStringList, descriptions);
    Report_view* view = open(outcome_of(mixed_table));
    QVERIFY(view != nullptr);
    press(view, Qt::Key_H, Qt::AltModifier);
    auto* filter = view->findChild<QComboBox*>(QStringLiteral("filter"));
    QVERIFY(filter->hasFocus());
    press(view, Qt::Key_Down);  // away and back, so that "all" is chosen again
    press(view, Qt::Key_Up);
    // After the earlier Down and Up, the current item is the first one, so downs moves exactly
    // that many items.
    for (int i = 0; i < downs; ++i) press(view, Qt::Key_Down);
    QCOMPARE(filter->currentText(), item);
    QCOMPARE(column(view, 1), descriptions);
  }

  // A click on a header sorts by its column, a second the other way; "Sort by" and "Descending"
  // do the same from the keyboard, and each shows what the other did.
  void sorting_by_header_and_keyboard() {
    Report_view* view = open(outcome_of(mixed_table));
    QVERIFY(view != nullptr);
    QHeaderView* header = entries_of(view)->horizontalHeader();
    // A point five pixels inside section 5, the Location column, halfway down the header.
    const QPoint location(header->sectionViewportPosition(5) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, location);
    // Entries without a location last, in the document's order.
    QCOMPARE(column(view, 5), QStringList({"-A803E0", "A0D0", "8A884", "8B2C0", "", "", ""}));
    // Locations are ordered as signed hex numbers, not as text. -A803E0 is negative and comes
    // first, then A0D0 (41168), 8A884 (567428) and 8B2C0 (570048). Text order would put 8A884
    // before A0D0.
    QCOMPARE(column(view, 1), QStringList({"Volume", "Hero HP", "Gold", "Time", "Level", "Bad", "Script"}));
    // A header click is mirrored in the Sort by combo box.
    QCOMPARE(view->findChild<QComboBox*>(QStringLiteral("sort_by"))->currentText(), QStringLiteral("Location"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, location);
    // The second click reverses the order. The only check box, Descending, shows it.
    QVERIFY(view->findChild<QCheckBox*>()->isChecked());

    // Alt+B focuses Sort by. Each Up moves one column left, from Location (5) to Status (2).
    press(view, Qt::Key_B, Qt::AltModifier);
    press(view, Qt::Key_Up);  // from Location to After
    press(view, Qt::Key_Up);  // Before
    press(view, Qt::Key_Up);  // Status
    // Choosing a column from the keyboard moves the header's indicator and keeps the descending
    // order set by the second click.
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    press(view, Qt::Key_D, Qt::AltModifier);  // ascending: the failed first, then those with warnings
    // Ascending by status: failed first (Bad), then the entries with warnings in document order
    // (Volume, Script), then unchanged (Level), then converted (Gold, Hero HP, Time).
    QTRY_COMPARE(column(view, 1), QStringList({"Bad", "Volume", "Script", "Level", "Gold", "Hero HP", "Time"}));
  }

  // Copy gives the report as --report text writes it, Ctrl+C in the entries the rows selected.
  void copy_puts_the_report_on_the_clipboard() {
    const auto outcome = outcome_of(mixed_table);
    Report_view* view = open(outcome);
    QVERIFY(view != nullptr);
    // Clearing first means a text left on the clipboard cannot pass the comparison.
    QGuiApplication::clipboard()->clear();
    press(view, Qt::Key_C, Qt::AltModifier);
    // Polls, since the clipboard may take the text after the key event returns.
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(tabvox::report_text(outcome->report)));
    // Copy leaves the report open.
    QVERIFY(view->isVisible());

    QTableView* entries = entries_of(view);
    entries->setFocus();
    // Row 0 is selected and Shift+Down extends the selection to row 1, so Ctrl+C copies two rows.
    entries->selectRow(0);
    press(view, Qt::Key_Down, Qt::ShiftModifier);
    press(view, Qt::Key_C, Qt::ControlModifier);
    // The copy is tab-separated with the header line first. An empty Note leaves each row ending
    // in a tab.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Line\tDescription\tStatus\tBefore\tAfter\tLocation\tNote\n"
                            "3\tGold\tconverted\t00D9C8A4\tRAM [8A884]\t8A884\t\n"
                            "7\tHero HP\tconverted\t\"ePSXe.exe\"+A8C0F0\tRAM [A0D0]\tA0D0\t\n"));
  }

  // Save Report writes the text or the JSON document of --report, as the name or the filter says.
  void save_report_writes_text_or_json_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("json_filter");
    QTest::addColumn<bool>("json");
    // Each row gives the typed name, whether the JSON filter is chosen first, and whether JSON is
    // expected.
    QTest::newRow("text") << "report.txt" << false << false;
    QTest::newRow("json by its name") << "report.json" << false << true;
    QTest::newRow("json by the filter") << "report" << true << true;
  }
  void save_report_writes_text_or_json() {
    QFETCH(QString, name);
    QFETCH(bool, json_filter);
    QFETCH(bool, json);
    const auto outcome = outcome_of(mixed_table);
    Report_view* view = open(outcome);
    QVERIFY(view != nullptr);
    press(view, Qt::Key_S, Qt::AltModifier);
    // The dialog is found as a child of the view, so it is a QFileDialog widget the test can
    // drive.
    QTRY_VERIFY(view->findChild<QFileDialog*>() != nullptr);
    auto* dialog = view->findChild<QFileDialog*>();
    QVERIFY(dialog->isVisible());
    // The suggested name is derived from game.ct, in the same folder.
    QCOMPARE(dialog->selectedFiles(), QStringList{path("game_report.txt")});
    if (json_filter) dialog->selectNameFilter(dialog->nameFilters().value(1));
    // The signal is emitted as well, so the view reacts as it would to a user choosing the JSON
    // filter.
    if (json_filter) emit dialog->filterSelected(dialog->nameFilters().value(1));
    // Removes the file the save will write. With the JSON filter a name without a suffix gets
    // ".json", so "report" is written as report.json.
    QFile::remove(path(name + (json_filter ? ".json" : "")));
    // Typed, as a user names the file.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Selecting all lets the typed path replace the suggested name.
    name_box->selectAll();
    QTest::keyClicks(name_box, path(name));
    QTest::keyClick(name_box, Qt::Key_Return);
    const QString written = path(json_filter ? name + ".json" : name);
    // The JSON form is json_report over a one-element list for this outcome, followed by a
    // newline.
    const std::string expected =
        json ? tabvox::json_report({{tabvox::path_text(outcome->input), std::nullopt, false, *outcome}}) + '\n'
             : tabvox::report_text(outcome->report);
    QByteArray saved = read_file(written);
    if (json) {  // the output the dry run would have written is named in it
      QVERIFY(saved.contains(QFileInfo(path("game_converted.ct")).absoluteFilePath().toUtf8()));
      // Only the part from the "saved" key onward is compared byte for byte. The part before it is
      // checked only for the output path.
      QCOMPARE(saved.mid(saved.indexOf("\"saved\"")), QByteArray::fromStdString(expected.substr(expected.find("\"saved\""))));
    } else {
      QCOMPARE(saved, QByteArray::fromStdString(expected));
    }
  }

  // An old binary table has no lines: its entries go by record.
  void an_old_binary_table_goes_by_record() {
    // Here the indexes are 0-based, unlike outcome_of's 1-based source.
    const auto outcome = std::make_shared<const tabvox::Outcome>(tabvox::testing::convert_path(
        {.source = emulator_list[6], .target = emulator_list[11], .dry_run = true},
        TABVOX_REAL_TABLES "binary/03-v9-epsxe-resident-evil-2-leon-comments-tail.ct"));
    Report_view* view = open(outcome);
    QVERIFY(view != nullptr);
    QCOMPARE(model_of(view)->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Record"));
    // record is optional. It is dereferenced here because entries of a binary table carry it.
    QCOMPARE(model_of(view)->index(0, 0).data().toString(), QString::fromStdString(std::to_string(*outcome->report.entries[0].record)));
    QVERIFY(view->findChild<QLabel*>(QStringLiteral("outcome"))->text().contains("it was an old binary table (version 9)"));
  }

  // A large table is one model over its report: the view makes no widget per entry.
  void a_large_table_is_one_model() {
    std::string table = "<CheatTable>\n <CheatEntries>\n";
    // Twenty thousand entries, so a widget per entry would far exceed the limit checked below.
    const int count = 20000;
    for (int i = 0; i < count; ++i) table += entry("Value " + std::to_string(i), "<Address>00D9C8A4</Address>");
    table += " </CheatEntries>\n</CheatTable>\n";
    Report_view* view = open(outcome_of(table));
    QVERIFY(view != nullptr);
    QCOMPARE(model_of(view)->rowCount(), count);
    QVERIFY2(view->findChildren<QWidget*>().size() < 100, "a widget per entry");
    entries_of(view)->scrollToBottom();
    // After scrolling to the bottom, the last row still reads "Value 19999", the final index.
    QCOMPARE(model_of(view)->index(count - 1, 1).data().toString(), QStringLiteral("Value %1").arg(count - 1));
  }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(Report_view_test)
#include "report_view_test.moc"
