// The file dialogs, the About window and the window's own shortcut.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenuBar>

#include "window_fixture.h"

// Each slot drives the window and its panel through the helpers inherited from Window_fixture.
// Each _data slot feeds rows to the slot of the same name without the suffix, and QTest runs that
// slot once per row.
class Dialogs_test : public Window_fixture {
  Q_OBJECT

 private slots:
  // Each row gives whether the Save dialog (browse_2) or the Open dialog (browse_1) is used, the
  // name picked, whether it is accepted, and the name the box holds afterwards. An empty filled
  // means the earlier text survives, so on a confirmed row it also means the window refused the
  // choice.
  void browse_dialogs_fill_the_path_boxes_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("filled");  // empty: the box keeps its text
    QTest::newRow("open an existing table") << false << "input.ct" << true << "input.ct";
    QTest::newRow("open, cancelled") << false << "input.ct" << false << "";
    QTest::newRow("open refuses a missing file") << false << "missing.ct" << true << "";
    QTest::newRow("save under a new name") << true << "new.ct" << true << "new.ct";
    QTest::newRow("save adds the extension") << true << "new" << true << "new.ct";
    QTest::newRow("save, cancelled") << true << "new.ct" << false << "";
  }
  void browse_dialogs_fill_the_path_boxes() {
    QFETCH(bool, save);
    QFETCH(QString, chosen);
    QFETCH(bool, confirm);
    QFETCH(QString, filled);
    // input.ct exists for the open rows. missing.ct is never written, so accepting it must be
    // refused.
    QVERIFY(write_file(path("input.ct"), "<CheatTable/>"));
    QLineEdit* edit = save ? panel().filename_save : panel().filename_load;
    // A known earlier value lets a cancel or a refusal be told apart from the box being emptied.
    edit->setText(QStringLiteral("earlier text"));

    QFileDialog* dialog = browse(save ? panel().browse_2 : panel().browse_1);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), save ? QStringLiteral("Save CT file") : QStringLiteral("Open CT file"));
    QCOMPARE(dialog->labelText(QFileDialog::Accept), save ? QStringLiteral("save") : QStringLiteral("open"));
    QCOMPARE(dialog->nameFilters(), QStringList({"Cheat tables (*.ct *.CT)", "All files (*)"}));
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    verify_modal(dialog);

    // The dialog is pointed at the scratch folder, where input.ct was written.
    dialog->setDirectory(scratch.path());
    dialog->selectFile(path(chosen));
    if (confirm) {
      static_cast<QDialog*>(dialog)->accept();  // what its confirm button does
    } else {
      dialog->reject();
    }
    // In "save adds the extension", for example, the name picked is "new" and the box must end up
    // holding path("new.ct").
    QCOMPARE(edit->text(), filled.isEmpty() ? QStringLiteral("earlier text") : path(filled));
    // A confirmed row that expects no new name is the missing file. The window must say so once,
    // under its own title, and keep the dialog open for another choice, so the test rejects it
    // itself.
    if (confirm && filled.isEmpty()) {
      QCOMPARE(prompts.asked, QStringList{"missing.ct was not found."});
      QCOMPARE(prompts.titles, QStringList{"Tabvox"});
      QVERIFY(dialog->isVisible());
      dialog->reject();
    }
    verify_closed();
  }

  // Each row gives the input, the Save as text beforehand, and the folder and name the Save dialog
  // must propose. The placeholder <scratch> is replaced by the scratch folder, which makes that
  // text absolute. With no Save as text, tables/game.ct proposes tables/game_converted.ct. A
  // relative mine.ct is placed beside the input.
  void save_dialog_starts_from_the_tables_named_data() {
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("beside the input, derived name") << "tables/game.ct" << "" << "tables" << "game_converted.ct";
    QTest::newRow("the output named so far") << "tables/game.ct" << "<scratch>/out/mine.ct" << "out" << "mine.ct";
    QTest::newRow("a relative output, beside the input") << "tables/game.ct" << "mine.ct" << "tables" << "mine.ct";
  }
  void save_dialog_starts_from_the_tables_named() {
    QFETCH(QString, load);
    QFETCH(QString, save);
    QFETCH(QString, folder);
    QFETCH(QString, proposed);
    // Both folders are created so that the proposed directories exist on disk.
    QDir(scratch.path()).mkpath("tables");
    QDir(scratch.path()).mkpath("out");
    panel().filename_load->setText(path(load));
    panel().filename_save->setText(QString(save).replace("<scratch>", scratch.path()));
    QFileDialog* dialog = browse(panel().browse_2);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->directory().absolutePath(), path(folder));
    // The proposal is the full path, folder and name together, for example
    // <scratch>/tables/game_converted.ct.
    QCOMPARE(dialog->selectedFiles(), QStringList{path(folder + "/" + proposed)});
    dialog->reject();
    verify_closed();
  }

  // The dialog asks in the window's words; what it confirmed, Convert does not ask again.
  void save_dialog_asks_before_replacing_data() {
    // Each row gives the answer to the prompt, the existing file picked, and the one question
    // expected. Picking the input itself draws a different warning from picking an earlier output.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("asked");
    QTest::newRow("earlier output, Replace") << "Replace" << "old.ct" << "old.ct already exists. Replace it?";
    QTest::newRow("earlier output, Cancel") << "Cancel" << "old.ct" << "old.ct already exists. Replace it?";
    QTest::newRow("the input, Replace") << "Replace" << "sample.ct" << "This replaces the original table sample.ct.";
  }
  void save_dialog_asks_before_replacing() {
    QFETCH(QString, answer);
    QFETCH(QString, chosen);
    QFETCH(QString, asked);
    // The sample is copied fresh for each row because a Replace row overwrites it. The file is
    // removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(path("sample.ct"));
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("sample.ct")));
    QVERIFY(write_file(path("old.ct"), "earlier output"));
    // The contents before conversion are kept, so that after Convert the test can show the file
    // really was rewritten.
    const QByteArray before = read_file(path(chosen));
    // A source and a target are set so that the later Convert can run.
    choose("1", "12");
    panel().filename_load->setText(path("sample.ct"));

    QFileDialog* dialog = browse(panel().browse_2);
    dialog->selectFile(path(chosen));
    // The answer is set before accept, since the question comes up while accept runs.
    prompts.answer_with(answer);
    static_cast<QDialog*>(dialog)->accept();  // what its confirm button does
    QCOMPARE(prompts.asked, QStringList{asked});
    // Cancel leaves the dialog open and Save as empty. The row ends there, once the dialog is
    // rejected.
    if (answer == "Cancel") {
      QVERIFY(dialog->isVisible());
      QCOMPARE(panel().filename_save->text(), QString());
      dialog->reject();
      return verify_closed();
    }
    verify_closed();
    QCOMPARE(panel().filename_save->text(), path(chosen));
    // Convert must not ask again: prompts.asked still holds only the dialog's one question, yet
    // the file's contents changed.
    press_convert();
    QCOMPARE(prompts.asked.size(), 1);
    QVERIFY(read_file(path(chosen)) != before);
  }

  // Each way is repeated over three rounds in the test, so the window must open again after every
  // kind of close.
  void about_window_closes_every_way_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("title bar close") << "close";
    QTest::newRow("Close button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("click on the dimmed area") << "dim";
  }
  void about_window_closes_every_way() {
    QFETCH(QString, way);
    auto* menu_bar = window->findChild<QMenuBar*>();
    // About is a plain action on the bar itself, with no menu under it, which the next two checks
    // confirm.
    QAction* about = menu_bar->actions().back();  // after the Emulators menu
    QCOMPARE(about->text(), QStringLiteral("&About"));
    QVERIFY(about->menu() == nullptr);
    for (int round = 0; round < 3; ++round) {
      // Clicking the centre of the action's rectangle on the bar triggers it as a user's click
      // would.
      QTest::mouseClick(menu_bar, Qt::LeftButton, {}, menu_bar->actionGeometry(about).center());
      QDialog* dialog = open_dialog();
      verify_modal(dialog);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("About"));
      QCOMPARE(dialog->size(), QSize(350, 250));
      // The form says 0.0; the window shows the version it was built as.
      QCOMPARE(dialog->findChild<QLabel*>("numeric_version")->text(), QStringLiteral(TABVOX_VERSION));
      const auto* notices = dialog->findChild<QLabel*>("notices");
      QVERIFY(notices->openExternalLinks());
      // The notices link points at THIRD-PARTY.md in the documentation folder the build was
      // configured with. openExternalLinks lets the label follow the link itself.
      QVERIFY(notices->text().contains(QStringLiteral("href=\"file://" TABVOX_DOC_DIR "/THIRD-PARTY.md\"")));
      if (way == "close") {
        dialog->close();
      } else if (way == "button") {
        QPushButton* close = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
        QVERIFY(close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
      } else if (way == "escape") {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        // The click at (5, 440) on the overlay lands outside the 350 by 250 dialog, on the dimmed
        // area.
        QTest::mouseClick(overlay(), Qt::LeftButton, {}, QPoint(5, 440));
      }
      verify_closed();
    }
  }

  void ctrl_q_closes_the_window() {
    // The key goes to the window itself, and the window must end up hidden.
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!window->isVisible());
  }
};

// QTEST_MAIN builds a main that creates the application and runs every private slot. The moc
// include is needed because this .cpp defines a Q_OBJECT class.
QTEST_MAIN(Dialogs_test)
#include "dialogs_test.moc"
