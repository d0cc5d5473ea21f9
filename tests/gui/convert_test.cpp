// The Convert command: its checks, what it writes, what it says, and when it asks first.
#include <QDir>
#include <QFile>
#include <QSettings>

#include "desktop_opener.h"
#include "door_run.h"
#include "globals.h"
#include "message_box.h"
#include "table_conversion.h"
#include "tabvox/outcome_text.h"
#include "tabvox/path_text.h"
#include "tabvox/report_text.h"
#include "tabvox/request.h"
#include "window_fixture.h"
#include "window_profiles.h"

namespace {

// The fixed first lines; the second says what to do.
const QString two_emulators = QStringLiteral("Please select two types of Emulators to convert");
// Each of these texts is the exact start of a box, so a change in the window's wording must be
// made here too; QCOMPARE matches the whole message with nothing left over.
const QString no_table = QStringLiteral("Please select CT file to convert");
const QString no_style = QStringLiteral("Please select Static or Relatic address");
// Begins with a newline, so adding it to a first line gives the two-line message the window shows.
const QString choose_both = QStringLiteral("\nChoose the emulator the table was made for under \"Convert from\", then the "
                                           "one to convert it to under \"Convert to\".");
// Used when the source is chosen but the target is not, so only the target's picker is named.
const QString choose_target = QStringLiteral("\nChoose the emulator to convert the table to under \"Convert to\".");
// Shown when both emulators are chosen but no table path is given, even if an output path is.
const QString choose_table = QStringLiteral("\nChoose one or more tables with Browse… beside \"Cheat tables to convert\", "
                                            "or drop them onto the window.");
const QString saved_to = QStringLiteral("The file has been converted Successfully\nSaved to: ");

// A table that converts from ePSXe 2.0.5 with a warning for each of its `scripts` script entries
// and one for its Lua script.
QByteArray table_with_warnings(int scripts) {
  // One plain entry with an address, so the table has something to convert besides its warnings.
  QByteArray table = "<CheatTable>\n <CheatEntries>\n  <CheatEntry>\n   <Description>\"Gold\"</Description>\n"
                     "   <VariableType>4 Bytes</VariableType>\n   <Address>00D9C8A4</Address>\n  </CheatEntry>\n";
  // Adds `scripts` script entries; zero or fewer adds none, leaving the Lua script as the only
  // warning.
  for (int i = 0; i < scripts; ++i) {
    table += "  <CheatEntry>\n   <Description>\"Script " + QByteArray::number(i) +
             "\"</Description>\n   <VariableType>Auto Assembler Script</VariableType>\n"
             "   <AssemblerScript>[ENABLE]\n[DISABLE]\n</AssemblerScript>\n  </CheatEntry>\n";
  }
  // The Lua script adds one more warning, so the core reports scripts + 1 warnings, as the
  // warnings test checks.
  return table + " </CheatEntries>\n <LuaScript>print(1)</LuaScript>\n</CheatTable>\n";
}

// The box's button of this caption, mnemonic or not; nullptr when it has none.
QAbstractButton* button_of(const QMessageBox* box, const QString& caption) {
  for (QAbstractButton* button : box->buttons()) {
    // Removing '&' lets "&Okay" and "Okay" match the same caption; the first button that matches
    // is returned.
    if (button->text().remove(u'&') == caption) return button;
  }
  return nullptr;
}

}  // namespace

// Slots drive the window through Window_fixture's helpers, and where they check written bytes they
// compare them with what tabvox::testing::convert_path writes for the same choices.
class Convert_test : public Window_fixture {
  Q_OBJECT

  QString input() const { return path("sample.ct"); }
  void fresh_input() {
    // QFile::copy will not overwrite an existing file, so the old copy goes first; otherwise a
    // converted input from an earlier test would stay.
    QFile::remove(input());
    QVERIFY(QFile::copy(TABVOX_SAMPLE, input()));
  }
  // The sample converted from ePSXe 2.0.5, as the core does it.
  tabvox::Outcome core_job(int target, MODE mode) {
    // Picker ids start at 1 and emulator_list at 0, so target 12 becomes emulator_list[11]; the
    // source is always emulator_list[0], picker id "1".
    return tabvox::testing::convert_path({emulator_list[0], emulator_list[target - 1], mode}, core_path(input()),
                                         core_path(path("expected.ct")));
  }
  // Goes through tabvox::path_from_text so the core sees the path the same way the window's own
  // conversion does.
  static std::filesystem::path core_path(const QString& path) { return tabvox::path_from_text(path.toStdString()); }
  QByteArray core_output(int target, MODE mode) {
    // The placeholder makes a core refusal show up as a mismatch instead of reading an expected.ct
    // left over from an earlier row.
    return core_job(target, mode).saved ? read_file(path("expected.ct")) : QByteArray("<not converted>");
  }
  // The success box's first two lines: what was done and where it went.
  QString saved_message() const { return only_message().section(u'\n', 0, 1); }

 private slots:
  // Source and target are picker ids, and an empty one leaves that picker untouched; load and save
  // are typed as they are.
  void convert_checks_choices_in_order_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("message");
    // With nothing chosen, the emulator check comes first, so its message is about both pickers
    // and not about the missing table.
    QTest::newRow("nothing chosen") << "" << "" << "" << "" << two_emulators + choose_both;
    // A PlayStation source is given today's Duckstation as its target; a Nintendo DS one is not.
    QTest::newRow("no target") << "17" << "" << "in.ct" << "" << two_emulators + choose_target;
    // An output path alone does not satisfy the table check; the input is required.
    QTest::newRow("no input, output given") << "1" << "12" << "" << "out.ct" << no_table + choose_table;
    // Both pickers and a table are set, so only the style is missing; its help names the chosen
    // target's profile.
    QTest::newRow("static target, no style")
        << "1" << "1" << "in.ct" << "" << no_style + "\nStatic: each entry gets the fixed address where ePSXe 2.0.5 "
                                                   "keeps that place of console memory. Relative: each entry goes "
                                                   "through ePSXe 2.0.5's pointer to console memory, plus its place in it.";
  }
  void convert_checks_choices_in_order() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, load);
    QFETCH(QString, save);
    QFETCH(QString, message);
    // Left alone when empty so the picker keeps the window's starting choice.
    if (!source.isEmpty()) select(panel().combobox_from, source);
    if (!target.isEmpty()) select(panel().combobox_to, target);
    // Set even when empty so the field holds only the row's value.
    panel().filename_load->setText(load);
    panel().filename_save->setText(save);
    press_convert();
    // The whole text of the single box, first line and help line.
    QCOMPARE(only_message(), message);
    QMessageBox* box = message_boxes().front();
    // Every refusal box carries the application title and the main window's icon; cacheKey
    // compares the icon data.
    QCOMPARE(box->windowTitle(), QStringLiteral("Tabvox"));
    QCOMPARE(box->windowIcon().cacheKey(), window->windowIcon().cacheKey());
    // A missing choice is told, never asked, so no question is recorded.
    QVERIFY(prompts.asked.isEmpty());
  }

  void convert_writes_what_the_core_writes_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("written");
    // No style radio is clicked here; with target 12 the conversion still comes out RELATIVE, as
    // the core's output at `mode` shows.
    QTest::newRow("relative target, derived name") << "12" << "" << int(RELATIVE) << "" << "sample_converted.ct";
    // Target 2 with the static radio clicked; the written name is the typed one.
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
    fresh_input();
    // Removed so the window finds no file to ask about replacing, and the save goes through
    // without a question.
    QFile::remove(path(written));

    choose("1", target);
    // Radios are found by object name, which the row gives as `style`.
    if (!style.isEmpty()) QTest::mouseClick(window->findChild<QRadioButton*>(style), Qt::LeftButton);
    panel().filename_load->setText(input());
    panel().filename_save->setText(save.isEmpty() ? QString() : path(save));
    press_convert();
    // The box names the whole native path, including the derived name when no output was typed.
    QCOMPARE(saved_message(), saved_to + QDir::toNativeSeparators(path(written)));
    // The derived name is not written back into the output field; the field keeps what was typed.
    QCOMPARE(panel().filename_save->text(), save.isEmpty() ? QString() : path(save));

    // The window must hand the core the chosen profiles and style.
    QCOMPARE(read_file(path(written)), core_output(target.toInt(), MODE(mode)));
    QVERIFY(read_file(path(written)) != read_file(input()));
  }

  // However the paths were typed, the box names the whole path of the file written; a relative
  // output is beside the input, never in the working folder ("elsewhere").
  void success_names_the_whole_saved_path_data() {
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("written");  // under the scratch folder
    // "<scratch>" is swapped for the scratch folder's path at 384 and 385.
    QTest::newRow("derived beside an input given whole") << "<scratch>/sample.ct" << "" << "sample_converted.ct";
    // The working folder is scratch/elsewhere, so "../sample.ct" reaches scratch/sample.ct.
    QTest::newRow("derived beside a relative input") << "../sample.ct" << "" << "sample_converted.ct";
    QTest::newRow("relative output, input given whole") << "<scratch>/sample.ct" << "out.ct" << "out.ct";
    QTest::newRow("relative output, relative input") << "../sample.ct" << "out.ct" << "out.ct";
    QTest::newRow("relative output in a folder") << "<scratch>/sample.ct" << "sub/out.ct" << "sub/out.ct";
    // The printed path is normalised: "sub/../out.ct" is reported and written as scratch/out.ct.
    QTest::newRow("output with dots in its folder") << "../sample.ct" << "sub/../out.ct" << "out.ct";
    // A name with no extension gets ".ct"; one that has an extension keeps it, as the next row
    // shows.
    QTest::newRow("output without extension gets .ct") << "../sample.ct" << "out" << "out.ct";
    QTest::newRow("output with an extension keeps it") << "../sample.ct" << "out.xml" << "out.xml";
    QTest::newRow("output given whole") << "../sample.ct" << "<scratch>/sub/out.ct" << "sub/out.ct";
  }
  void success_names_the_whole_saved_path() {
    QFETCH(QString, load);
    QFETCH(QString, save);
    QFETCH(QString, written);
    fresh_input();
    QFile::remove(path(written));
    // "sub" must exist for the rows that write into it, and "elsewhere" becomes the working
    // folder.
    QDir(scratch.path()).mkdir("sub");
    QDir(scratch.path()).mkdir("elsewhere");
    const QString kept = QDir::currentPath();
    QDir::setCurrent(path("elsewhere"));
    choose("1", "12");
    panel().filename_load->setText(QString(load).replace("<scratch>", scratch.path()));
    panel().filename_save->setText(QString(save).replace("<scratch>", scratch.path()));
    press_convert();
    // Put back before the checks, since a failing QCOMPARE returns from the slot and would leave
    // the working folder changed for later tests.
    QDir::setCurrent(kept);
    QCOMPARE(saved_message(), saved_to + QDir::toNativeSeparators(path(written)));
    QVERIFY(QFile::exists(path(written)));
    QVERIFY(QDir(path("elsewhere")).isEmpty());
  }

  // Cancel is the default whatever is replaced, so a second Enter keeps the file.
  void replacing_a_file_is_asked_first_data() {
    // The row's answer is given to the one question, and `replaced` says whether the file then
    // holds the new conversion.
    QTest::addColumn<QString>("save");  // "<input>": the input itself; empty: the derived name
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("replaced");
    // The question names only the file's name, not its folder.
    const QString exists = QStringLiteral("sample_converted.ct already exists. Replace it?");
    const QString original = QStringLiteral("This replaces the original table sample.ct.");
    QTest::newRow("derived name, Replace") << "" << "Replace" << exists << true;
    QTest::newRow("derived name, Cancel") << "" << "Cancel" << exists << false;
    // Typing the derived name yourself gives the same question as leaving the field empty.
    QTest::newRow("typed path, Cancel") << "sample_converted.ct" << "Cancel" << exists << false;
    QTest::newRow("the input, Replace") << "<input>" << "Replace" << original << true;
    QTest::newRow("the input, Cancel") << "<input>" << "Cancel" << original << false;
    // A different spelling of the input's path is still seen as the input; "sub" is made at 414 so
    // this spelling names a real folder.
    QTest::newRow("the input, spelt another way") << "./sub/../sample.ct" << "Cancel" << original << false;
  }
  void replacing_a_file_is_asked_first() {
    QFETCH(QString, save);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QFETCH(bool, replaced);
    fresh_input();
    QDir(scratch.path()).mkdir("sub");
    // "sample_converted.ct" does not contain "sample.ct", so only the rows aimed at the input
    // count here.
    const bool onto_input = save == "<input>" || save.contains("sample.ct");
    const QString target = onto_input ? input() : path("sample_converted.ct");
    // The input already exists; other targets need a file in place for the question to be asked.
    if (!onto_input) QVERIFY(write_file(target, "earlier output"));
    const QByteArray before = read_file(target);
    // Taken before the window runs, because writing onto the input would change what the core
    // reads.
    const QByteArray after = core_output(12, RELATIVE);

    choose("1", "12");
    panel().filename_load->setText(input());
    panel().filename_save->setText(save == "<input>" ? input() : save.isEmpty() ? QString() : path(save));
    // The fixture gives this answer to the question the window asks.
    prompts.answer_with(answer);
    press_convert();
    QCOMPARE(prompts.asked, QStringList{asked});
    // Cancel is the default in every row, including when the input itself would be replaced.
    QCOMPARE(prompts.default_buttons, QStringList{"Cancel"});
    QCOMPARE(prompts.titles, QStringList{"Tabvox"});
    QCOMPARE(read_file(target), replaced ? after : before);
    // A success box appears only when something was written; Cancel closes quietly.
    QCOMPARE(message_boxes().size(), replaced ? 1 : 0);
  }

  void a_new_file_is_not_asked_about() {
    fresh_input();
    // Removed so the derived output is new; a new file must be written with no question.
    QFile::remove(path("sample_converted.ct"));
    choose("1", "12");
    panel().filename_load->setText(input());
    press_convert();
    QVERIFY(prompts.asked.isEmpty());
    QVERIFY(QFile::exists(path("sample_converted.ct")));
  }

  // The box stays short: the saved path, the counts. Its report opens in a window of its own,
  // and it can show the folder the table went to, or say that nothing could.
  void success_box_carries_the_report_data() {
    QTest::addColumn<bool>("desktop_opens");
    QTest::newRow("the desktop shows the folder") << true;
    QTest::newRow("nothing on the desktop does") << false;
  }
  void success_box_carries_the_report() {
    QFETCH(bool, desktop_opens);
    fresh_input();
    QDir(scratch.path()).mkdir("out");
    QFile::remove(path("out/converted.ct"));
    QList<QUrl> opened;
    // The stub records each URL and reports success or failure as the row says, standing in for
    // the desktop.
    set_desktop_opener([&opened, desktop_opens](const QUrl& url) {
      opened << url;
      return desktop_opens;
    });
    choose("1", "12");
    panel().filename_load->setText(input());
    panel().filename_save->setText(path("out/converted.ct"));
    press_convert();
    // Run after the window's run only to get the report that the counts line must match.
    const tabvox::Outcome expected = core_job(12, RELATIVE);
    QCOMPARE(only_message(), saved_to + QDir::toNativeSeparators(path("out/converted.ct")) + u'\n' +
                                 QString::fromStdString(tabvox::summary_text(expected.report)));
    QMessageBox* box = message_boxes().front();
    // The sample converts with no warnings, so the box has no icon.
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    // The report is not in the box's details; it opens in its own window.
    QVERIFY(box->detailedText().isEmpty());

    QTest::mouseClick(button_of(box, "Show Report…"), Qt::LeftButton);
    // The report is a child dialog named report_view, shown modal above the box.
    auto* report = box->findChild<QDialog*>(QStringLiteral("report_view"));
    QVERIFY(report != nullptr && report->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), report);
    report->close();
    // Lets pending deleteLater calls run, so a deleted report would no longer count in the checks
    // below.
    flush_deletions();
    QCOMPARE(message_boxes().size(), 1);  // the box stays for its other buttons

    QVERIFY(opened.isEmpty());
    QTest::mouseClick(button_of(box, "Open Folder"), Qt::LeftButton);
    // Cleared before the checks, since the stub holds a reference to the local `opened` and a
    // failing check would return and leave it in place.
    set_desktop_opener({});
    // The folder that holds the output is opened, not the file.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path("out"))});
    if (desktop_opens) {
      // When the desktop takes the folder, no further box is shown.
      QCOMPARE(message_boxes().size(), 1);
      return;
    }
    // What could not be handed on is told, with the path to open by hand.
    QList<QMessageBox*> told = box->findChildren<QMessageBox*>();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.front()->text(), QStringLiteral("The folder could not be opened: no file manager took it.\nOpen it "
                                                  "yourself:\n") +
                                       QDir::toNativeSeparators(path("out")));
    // Keyboard selection lets the path be copied to open it by hand.
    QVERIFY(told.front()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  }

  // Of the warnings the box tells only the one to read first; the report lists them all.
  void warnings_make_a_warning_box_data() {
    QTest::addColumn<int>("scripts");
    QTest::addColumn<QString>("more");
    // -1 is clamped to 0 scripts, so the Lua script is the only warning and no "other" line
    // follows.
    QTest::newRow("one") << -1 << "";
    // Two scripts plus the Lua script make three warnings; one is told and the report has the
    // other 2.
    QTest::newRow("three") << 2 << "\nThe report tells the other 2.";
    QTest::newRow("five") << 4 << "\nThe report tells the other 4.";
  }
  void warnings_make_a_warning_box() {
    QFETCH(int, scripts);
    QFETCH(QString, more);
    QFile::remove(input());
    QFile::remove(path("out.ct"));
    // No script entry at all: the table's Lua script is its one warning.
    QVERIFY(write_file(input(), table_with_warnings(std::max(scripts, 0))));
    const tabvox::Outcome expected = core_job(12, RELATIVE);
    // Confirms the table gives the expected warning count before the window's text is checked.
    QCOMPARE(expected.report.warnings.size(), std::size_t(std::max(scripts, 0) + 1));

    choose("1", "12");
    panel().filename_load->setText(input());
    panel().filename_save->setText(path("out.ct"));
    press_convert();
    // The table's Lua script, which concerns the whole table, before the scripts of its entries.
    QCOMPARE(only_message(), saved_to + QDir::toNativeSeparators(path("out.ct")) + u'\n' +
                                 QString::fromStdString(tabvox::summary_text(expected.report)) +
                                 "\n\nWarning: the table's Lua script is not converted: addresses written inside it "
                                 "stay as they are" +
                                 more);
    // Any warning turns the success box into a Warning box.
    QCOMPARE(message_boxes().front()->icon(), QMessageBox::Warning);
  }

  // A table that does not fit its source, converted anyway: that comes first, before the entries
  // outside console memory.
  void the_misfit_is_the_warning_told() {
    QFile::remove(input());
    // This table fits ePSXe 1.7.0, not the ePSXe 2.0.5 chosen as source, so the window asks before
    // converting.
    QVERIFY(QFile::copy(TABVOX_REAL_TABLES "01-psx-epsxe-armored-core.ct", input()));
    // With the derived output gone, the fit question is the only one asked.
    QFile::remove(path("sample_converted.ct"));
    choose("1", "12");
    panel().filename_load->setText(input());
    prompts.answer_with("Convert Anyway");
    press_convert();
    // The blank line before "Warning" puts this right after the counts, as the first warning.
    QVERIFY2(only_message().contains("\n\nWarning: 6 of 6 converted entries are outside the console's memory"),
             qPrintable(only_message()));
  }

  // An old binary table is written as XML: the box says so, after the counts.
  void the_change_of_format_is_told() {
    QFile::remove(input());
    QVERIFY(QFile::copy(TABVOX_REAL_TABLES "binary/03-v9-epsxe-resident-evil-2-leon-comments-tail.ct", input()));
    QFile::remove(path("sample_converted.ct"));
    // Source id 7 is the ePSXe 1.7.0 picker entry, used for this binary table.
    choose("7", "12");
    panel().filename_load->setText(input());
    press_convert();
    QCOMPARE(only_message().section(u'\n', 3, 3),
             QStringLiteral("It was an old binary table (version 9); the converted table is XML."));
  }

  // A table made for ePSXe 1.7.0 does not fit ePSXe 2.0.5: every place falls outside its memory.
  void a_table_that_does_not_fit_its_source_is_asked_about_data() {
    QTest::addColumn<QString>("table");
    // An empty answer stands for pressing Escape.
    QTest::addColumn<QString>("answer");  // empty: Escape
    QTest::addColumn<QStringList>("buttons");
    // The picker id the table is converted from, or empty when nothing is written.
    QTest::addColumn<QString>("converted_from");  // empty: nothing written
    const QString made_for_170 = QStringLiteral(TABVOX_REAL_TABLES "01-psx-epsxe-armored-core.ct");
    // The order the window offers them; the test compares them as a set, and only the first counts
    // for the default.
    const QStringList with_use = {"Use ePSXe 1.7.0", "Convert Anyway", "Cancel"};
    QTest::newRow("Cancel") << made_for_170 << "Cancel" << with_use << "";
    QTest::newRow("Escape") << made_for_170 << "" << with_use << "";
    QTest::newRow("Convert Anyway") << made_for_170 << "Convert Anyway" << with_use << "1";
    QTest::newRow("Use the profile it fits") << made_for_170 << "Use ePSXe 1.7.0" << with_use << "7";
    // This table fits no profile, so no "Use" button is offered and Cancel is the default.
    QTest::newRow("fitting none, Convert Anyway")
        << QStringLiteral(TABVOX_REAL_TABLES "07-psx-epsxe-digimon-pal-german.ct") << "Convert Anyway"
        << QStringList{"Convert Anyway", "Cancel"} << "1";
  }
  void a_table_that_does_not_fit_its_source_is_asked_about() {
    QFETCH(QString, table);
    QFETCH(QString, answer);
    QFETCH(QStringList, buttons);
    QFETCH(QString, converted_from);
    QFile::remove(input());
    QVERIFY(QFile::copy(table, input()));
    QFile::remove(path("out.ct"));
    const std::filesystem::path table_path = core_path(input());
    // A dry run gets the core's refusal text without writing, so the question can be compared with
    // it.
    const tabvox::Outcome refusal = tabvox::testing::convert_path(
        {.source = emulator_list[0], .target = emulator_list[11], .dry_run = true}, table_path);
    QVERIFY(refusal.refusal == tabvox::Refusal::misfit);

    choose("1", "12");
    panel().filename_load->setText(input());
    panel().filename_save->setText(path("out.ct"));
    prompts.answer_with(answer);
    press_convert();
    // The question is the native input path, the core's refusal and ". Nothing was written.",
    // since nothing was written before the answer.
    QCOMPARE(prompts.asked, QStringList{QDir::toNativeSeparators(input()) + ' ' +
                                        QString::fromStdString(refusal.problem->what) + ".\nNothing was written."});
    QCOMPARE(prompts.titles, QStringList{"Tabvox"});
    // The profile it fits is the prominent answer; converting anyway is not.
    QCOMPARE(prompts.default_buttons, QStringList{buttons.front().startsWith("Use") ? buttons.front() : "Cancel"});
    // Sorted on both sides, so the set of buttons is checked but not their order.
    QStringList shown = prompts.buttons.value(0);
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    // Only a "Use" answer moves the source picker, here to id 7; other answers leave id 1.
    QCOMPARE(panel().combobox_from->currentData().toString(), answer.startsWith("Use") ? "7" : "1");
    if (converted_from.isEmpty()) {
      QVERIFY(!QFile::exists(path("out.ct")));
      QVERIFY(message_boxes().isEmpty());
      return;
    }
    // As the core converts it, from the source chosen or the one the table fits.
    const tabvox::Outcome job = tabvox::testing::convert_path(
        {emulator_list[std::size_t(converted_from.toInt() - 1)], emulator_list[11], RELATIVE, true}, table_path,
        core_path(path("expected.ct")));
    QVERIFY(job.saved);
    QCOMPARE(read_file(path("out.ct")), read_file(path("expected.ct")));
    // The icon follows the core's report: Warning when it has warnings, no icon otherwise.
    QCOMPARE(message_boxes().front()->icon(), job.report.warnings.empty() ? QMessageBox::NoIcon : QMessageBox::Warning);
  }

  // A source the user did not choose for this table (remembered from the last run, or chosen by
  // the window for an earlier table) gives way to a clear detection: the table is not converted
  // from it, and the profiles the table fits are offered, the first as the default answer.
  void a_source_not_chosen_gives_way_to_the_detection_data() {
    // The part after the first colon is a settings value or a table path.
    QTest::addColumn<QString>("kept");     // "remembered:<key>" or "preselected:<table>"
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("told");     // after the table's path
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("answer");
    // A leading '-' means nothing was written; what follows it is the picker id shown afterwards.
    QTest::addColumn<QString>("converted_from");  // the source picker's id afterwards; "-": nothing written
    const QByteArray for_desmume = "<CheatTable><CheatEntries><CheatEntry><Description>\"Gold\"</Description>"
                                   "<Address>145411260</Address></CheatEntry></CheatEntries></CheatTable>";
    // The window starts with ePSXe 2.0.5 remembered, but the table fits DeSmuME 0.9.11_x64, so the
    // question offers that profile first.
    QTest::newRow("remembered, the table fits another console's emulator")
        << "remembered:epsxe205" << for_desmume << "12"
        << "remembered ePSXe 2.0.5; the table fits DeSmuME 0.9.11_x64"
        << QStringList{"Use DeSmuME 0.9.11_x64", "Convert Anyway", "Cancel"} << "Use DeSmuME 0.9.11_x64" << "-17";
    // The remembered profile is among the three; answering with it converts from id 6, though the
    // default is the first offered.
    QTest::newRow("remembered, the table could be one of three")
        << "remembered:epsxe180" << read_file(TABVOX_REAL_TABLES "05-psx-epsxe-bof4-absolute-mixed.ct") << "12"
        << "remembered ePSXe 1.8.0; the table could be ePSXe 1.9.0, 1.8.0 or 1.7.0"
        << QStringList{"Use ePSXe 1.9.0", "Use ePSXe 1.8.0", "Use ePSXe 1.7.0", "Convert Anyway", "Cancel"}
        << "Use ePSXe 1.8.0" << "6";
    // Loading the sample first lets detection choose ePSXe 2.0.5, which the next table then does
    // not fit.
    QTest::newRow("preselected for the table before")
        << "preselected:" TABVOX_SAMPLE << read_file(TABVOX_REAL_TABLES "01-psx-epsxe-armored-core.ct") << "12"
        << "preselected ePSXe 2.0.5; the table fits ePSXe 1.7.0"
        << QStringList{"Use ePSXe 1.7.0", "Convert Anyway", "Cancel"} << "Use ePSXe 1.7.0" << "7";
    // Convert Anyway keeps the not-chosen source, id 1, and writes the table.
    QTest::newRow("remembered, converted anyway")
        << "remembered:epsxe205" << read_file(TABVOX_REAL_TABLES "01-psx-epsxe-armored-core.ct") << "12"
        << "remembered ePSXe 2.0.5; the table fits ePSXe 1.7.0"
        << QStringList{"Use ePSXe 1.7.0", "Convert Anyway", "Cancel"} << "Convert Anyway" << "1";
  }
  void a_source_not_chosen_gives_way_to_the_detection() {
    QFETCH(QString, kept);
    QFETCH(QByteArray, table);
    QFETCH(QString, target);
    QFETCH(QString, told);
    QFETCH(QStringList, buttons);
    QFETCH(QString, answer);
    QFETCH(QString, converted_from);
    const QString how = kept.section(u':', 0, 0);
    // section from field 1 to the end keeps a path that holds colons whole, such as a Windows
    // drive path.
    const QString what = kept.section(u':', 1);
    if (how == "remembered") {
      // Written before new_window so the new window reads it as its starting source.
      QSettings(QStringLiteral("Tabvox"), QStringLiteral("tabvox")).setValue("source", what);
      new_window();
      // Confirms the remembered value selected a source before the table is loaded.
      QCOMPARE(panel().combobox_from->currentData().toString().isEmpty(), false);
    } else {
      // Detection on this table sets the source picker, so the source is one the user did not pick
      // for the next table.
      panel().filename_load->setText(what);  // its detection chooses the source
    }
    select(panel().combobox_to, target);
    QFile::remove(input());
    QVERIFY(write_file(input(), table));
    QFile::remove(path("out.ct"));
    panel().filename_load->setText(input());
    panel().filename_save->setText(path("out.ct"));
    prompts.answer_with(answer);
    press_convert();

    // The question starts with the table's native path and ": ", unlike the misfit question's
    // single space.
    QCOMPARE(prompts.asked.value(0), QDir::toNativeSeparators(input()) + ": " + told + ".\nNothing was written.");
    // The first offered profile is the default answer, even when the remembered one is also
    // offered.
    QCOMPARE(prompts.default_buttons.value(0), buttons.front());
    QStringList shown = prompts.buttons.value(0);
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    // A refusal states what was found, not conversion counts.
    QVERIFY2(!prompts.asked.value(0).contains("entries converted"), "a refusal tells only what happened");
    const bool written = !converted_from.startsWith('-');
    // With nothing written the picker still shows the detected profile, the id after the '-'.
    QCOMPARE(panel().combobox_from->currentData().toString(), written ? converted_from : converted_from.mid(1));
    QCOMPARE(QFile::exists(path("out.ct")), written);
    if (!written) {
      QVERIFY(message_boxes().isEmpty());
      return;
    }
    // The window's output must match the core's conversion from the source it ends on.
    const tabvox::Outcome expected = tabvox::testing::convert_path(
        {emulator_list[std::size_t(converted_from.toInt() - 1)], emulator_list[11], RELATIVE, true},
        core_path(input()), core_path(path("expected.ct")));
    QVERIFY(expected.saved);
    QCOMPARE(read_file(path("out.ct")), read_file(path("expected.ct")));
  }

  // A table that is not converted asks nothing about the file it would have replaced.
  void the_fit_is_checked_before_a_file_is_replaced_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("questions");
    // Cancel at the fit question ends the run, so the existing out.ct is never asked about.
    QTest::newRow("Cancel") << "Cancel" << 1;
    // Converting anyway reaches the output check, which asks a second question.
    QTest::newRow("Convert Anyway, then asked about the file") << "Convert Anyway" << 2;
  }
  void the_fit_is_checked_before_a_file_is_replaced() {
    QFETCH(QString, answer);
    QFETCH(int, questions);
    QFile::remove(input());
    QVERIFY(QFile::copy(TABVOX_REAL_TABLES "01-psx-epsxe-armored-core.ct", input()));
    // The file the conversion would replace, which must stay unchanged either way.
    QVERIFY(write_file(path("out.ct"), "earlier output"));
    choose("1", "12");
    panel().filename_load->setText(input());
    panel().filename_save->setText(path("out.ct"));
    prompts.answer_with(answer);
    press_convert();
    QCOMPARE(prompts.asked.size(), questions);
    // The first question is always the fit question, whatever the answer.
    QVERIFY2(prompts.asked.front().contains("does not fit ePSXe 2.0.5"), qPrintable(prompts.asked.front()));
    if (questions == 2) QCOMPARE(prompts.asked.back(), QStringLiteral("out.ct already exists. Replace it?"));
    QCOMPARE(read_file(path("out.ct")), QByteArray("earlier output"));  // the second answer was Escape's
  }

  // "Any emulator" stands for the any-profile of the other picker's console, both ways.
  // "Any emulator" to "Any emulator" refreshes a table for any emulator: the door says what
  // became of it, and the window says the same.
  void any_emulator_converts_both_ways_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // When set, the fourth line of the success text must be tabvox::any_success_note.
    QTest::addColumn<bool>("noted");  // the success text says to tick the finder entry first
    // Picker id "0" is the "Any emulator" entry on either side.
    QTest::newRow("to Any emulator") << "1" << "0" << true;
    QTest::newRow("back from Any emulator") << "0" << "12" << false;
    QTest::newRow("Any emulator to Any emulator") << "0" << "0" << true;
  }
  void any_emulator_converts_both_ways() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, noted);
    // The window's profile list must have a PSX any-profile, or the rows cannot run.
    Emulator* any = window_profiles().any_for("PSX");
    QVERIFY(any != nullptr);
    fresh_input();
    // A source of Any needs a table written for any, so one is made from the sample with the core.
    if (source == "0") {  // a table for any, as the core writes it
      QVERIFY(tabvox::testing::convert_path({emulator_list[0], any, RELATIVE}, core_path(input()),
                                            core_path(path("for_any.ct")))
                  .saved);
      // QFile::rename will not overwrite an existing file, so the input is removed before the
      // for-any table takes its place.
      QFile::remove(input());
      QVERIFY(QFile::rename(path("for_any.ct"), input()));
    }
    QFile::remove(path("out.ct"));
    QFile::remove(path("expected.ct"));
    choose(source, target);
    // The static and relative radios are hidden whenever Any is on either side.
    QVERIFY(!panel().radio_static->isVisible());
    panel().filename_load->setText(input());
    panel().filename_save->setText(path("out.ct"));
    press_convert();

    // The same choices given to the core through tabvox::run_one, which is what the window's
    // result must match.
    tabvox::Request door;
    door.profiles = &window_profiles();
    door.inputs = {{core_path(input())}};
    door.source = source == "0" ? tabvox::Source::any() : tabvox::Source::of(emulator_list[0]);
    door.target = target == "0" ? tabvox::Target::any() : tabvox::Target::of(emulator_list[11]);
    door.output = {tabvox::Output::Kind::path, core_path(path("expected.ct"))};
    const tabvox::Outcome expected = tabvox::run_one(door);
    // Any to Any can find nothing to do; any other outcome means the rows are not testing what
    // they intend.
    QVERIFY(expected.status == tabvox::Status::converted || expected.status == tabvox::Status::needs_nothing);
    if (expected.status == tabvox::Status::needs_nothing) {
      // With nothing to do, the window shows the core's own outcome text and writes no file.
      QCOMPARE(only_message(), outcome_words(expected, true).text);
      QVERIFY(!QFile::exists(path("out.ct")));
      return;
    }
    QVERIFY2(only_message().startsWith(saved_to), qPrintable(only_message()));
    // Line index 3 holds the any note only when the target is Any.
    QCOMPARE(only_message().split(u'\n').value(3) == QLatin1String(tabvox::any_success_note), noted);
    QCOMPARE(read_file(path("out.ct")), read_file(path("expected.ct")));
  }

  void derived_name_follows_the_current_input() {
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("first.ct")));
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("second.ct")));
    choose("1", "12");
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
      panel().filename_load->setText(path(name + ".ct"));
      // Closes the previous pass's box first so each pass's Convert starts with no box open.
      for (QMessageBox* box : message_boxes()) box->close();
      flush_deletions();
      press_convert();
      // The derived name follows the input loaded for this pass: first_converted.ct, then
      // second_converted.ct.
      QVERIFY(QFile::exists(path(name + "_converted.ct")));
    }
  }

  // A table whose entries failed has a report that names them; one not read has none.
  void failed_conversion_is_reported_and_writes_nothing_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("save");  // empty: the derived name
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("buttons");
    const QStringList okay = {"Okay"};
    QTest::newRow("entry with a bad address")
        << QByteArray("<CheatTable>\n <CheatEntries>\n  <CheatEntry>\n   <Description>\"Max HP\"</Description>\n"
                      "   <Address>?zz</Address>\n  </CheatEntry>\n </CheatEntries>\n</CheatTable>\n")
        << QString() << QStringList({"line 3", "\"Max HP\"", "\"?zz\"", "Nothing was written."})
        << QStringList{"Okay", "Show Report…"};
    // Truncated XML is not read at all, so there is no report to show and only Okay is offered.
    QTest::newRow("not a cheat table") << QByteArray("<CheatTable><CheatEntries>") << QString()
                                       << QStringList({"enable to open the file\n", "Could not read", "broken.ct"}) << okay;
    // A null table means no file is written at 802, so the load fails on a missing file.
    QTest::newRow("no such file") << QByteArray() << QString()
                                  << QStringList({"enable to open the file\n", "Could not read", "broken.ct"}) << okay;
    // The table reads but its output folder does not exist; the report button is still offered.
    QTest::newRow("output folder missing") << read_file(TABVOX_SAMPLE) << QStringLiteral("missing/out.ct")
                                           << QStringList({"Could not write", "out.ct"}) << QStringList{"Okay", "Show Report…"};
  }
  void failed_conversion_is_reported_and_writes_nothing() {
    QFETCH(QByteArray, table);
    QFETCH(QString, save);
    QFETCH(QStringList, named);
    QFETCH(QStringList, buttons);
    QFile::remove(path("broken.ct"));
    // Only a null table skips the write; an empty but non-null one would still create the file.
    if (!table.isNull()) QVERIFY(write_file(path("broken.ct"), table));
    choose("1", "12");
    panel().filename_load->setText(path("broken.ct"));
    if (!save.isEmpty()) panel().filename_save->setText(path(save));
    press_convert();
    const QString message = only_message();
    for (const QString& part : named) QVERIFY2(message.contains(part), qPrintable(message));
    // No derived output is left behind by any failure.
    QVERIFY(!QFile::exists(path("broken_converted.ct")));
    // Only broken.ct itself may remain; the output in the missing folder does not match "broken*"
    // and is never made.
    QCOMPARE(QDir(scratch.path()).entryList({"broken*"}, QDir::Files).size(), table.isNull() ? 0 : 1);
    QStringList shown;
    for (QAbstractButton* button : message_boxes().front()->buttons()) shown << button->text().remove(u'&');
    shown.sort();
    QCOMPARE(shown, buttons);  // no folder to open
    // A failure leaves the main window open.
    QVERIFY(window->isVisible());
  }

  void every_box_is_modal_and_escape_closes_it_data() {
    // With a null table, no path is typed, so the box is the missing-table refusal.
    QTest::addColumn<QByteArray>("table");  // null: no table chosen
    QTest::addColumn<QString>("starts");
    // Emulators are chosen at 829, so the first missing choice is the table.
    QTest::newRow("a choice missing") << QByteArray() << no_table;
    QTest::newRow("a failed conversion") << QByteArray("<CheatTable><CheatEntries>") << "enable to open the file";
    QTest::newRow("a saved table") << read_file(TABVOX_SAMPLE) << saved_to;
    QTest::newRow("a saved table with warnings") << table_with_warnings(1) << saved_to;
  }
  void every_box_is_modal_and_escape_closes_it() {
    QFETCH(QByteArray, table);
    QFETCH(QString, starts);
    choose("1", "12");
    // Removed so the saved rows write the derived name without asking about replacing.
    QFile::remove(path("table_converted.ct"));
    if (!table.isNull()) {
      QVERIFY(write_file(path("table.ct"), table));
      panel().filename_load->setText(path("table.ct"));
    }
    press_convert();
    QVERIFY2(only_message().startsWith(starts), qPrintable(only_message()));
    QMessageBox* box = message_boxes().front();
    // Every kind of box blocks the whole application and is the active modal widget until closed.
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), box);
    // Okay is the default whether the box is a refusal, a failure or a success.
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Okay"));
    QTest::keyClick(box, Qt::Key_Escape);
    // Escape only closes the box; deletion happens once pending deletions run.
    flush_deletions();
    QVERIFY(message_boxes().isEmpty());
  }

  // Keys and clicks reach the window as the desktop delivers them, through its window, so that an
  // open box holds them: Enter pressed again and again makes one box, and Enter in it closes it.
  void enter_pressed_again_stacks_no_boxes() {
    choose("1", "12");
    // Focus in a path field means Return runs Convert, as the next test checks.
    panel().filename_load->setFocus();
    // The first Return shows the missing-table box, which then holds the next two presses.
    for (int press = 0; press < 3; ++press) QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    QCOMPARE(message_boxes().size(), 1);
    // Mapped into window coordinates because the click is sent to the window's handle, as the
    // desktop would deliver it.
    const QPoint convert = panel().convert->mapTo(window.get(), panel().convert->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, convert);
    QCOMPARE(message_boxes().size(), 1);

    // Return reaches the box, which closes it through its default Okay.
    QTest::keyClick(message_boxes().front()->windowHandle(), Qt::Key_Return);
    flush_deletions();
    QVERIFY(message_boxes().isEmpty());
    // With the box gone, Return reaches the window again and Convert runs, giving the same
    // refusal.
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    QCOMPARE(only_message(), no_table + choose_table);
  }

  void enter_in_a_path_box_runs_convert_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("table to convert") << "filename_load";
    QTest::newRow("save as") << "filename_save";
  }
  void enter_in_a_path_box_runs_convert() {
    QFETCH(QString, box);
    fresh_input();
    QFile::remove(path("sample_converted.ct"));
    choose("1", "12");
    panel().filename_load->setText(input());
    // Return is sent straight to the named line edit, not through the window.
    QTest::keyClick(window->findChild<QLineEdit*>(box), Qt::Key_Return);
    QCOMPARE(saved_message(), saved_to + QDir::toNativeSeparators(path("sample_converted.ct")));
  }
};

// Runs every private slot in turn, and runs the _data slots first to fill the rows of their tests.
QTEST_MAIN(Convert_test)
#include "convert_test.moc"
