// The window without a mouse: the menus by Alt and their letters or F10, every action of the
// form by its letter or Tab, and the focus plainly shown on every button.
#include <QMenu>
#include <QMenuBar>

#include "message_box.h"
#include "window_fixture.h"

namespace {

QMenu* open_menu(const QWidget* window) {
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    if (menu->isVisible()) return menu;
  }
  return nullptr;
}

QString title_of(const QMenu* menu) { return menu == nullptr ? QStringLiteral("<none>") : menu->title().remove(u'&'); }

}  // namespace

class Keyboard_test : public Window_fixture {
  Q_OBJECT

  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(window->windowHandle(), key, modifiers); }

  void close_menus() {
    while (open_menu(window.get()) != nullptr) press(Qt::Key_Escape);
  }

  // The button as it looks with the focus and without; the focus starts in the input box.
  std::pair<QImage, QImage> looks_of(QAbstractButton* button) {
    panel().filename_load->setFocus();
    const QImage without = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    const QImage with = button->grab().toImage();
    return {without, with};
  }

 private slots:
  // Alt and a menu's letter opens it, whatever has the focus: the letter is not typed.
  void alt_and_a_letter_opens_its_menu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("File") << int(Qt::Key_F) << "File";
    QTest::newRow("Emulators") << int(Qt::Key_E) << "Emulators";
  }
  void alt_and_a_letter_opens_its_menu() {
    QFETCH(int, key);
    QFETCH(QString, menu);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    panel().filename_load->setFocus();
    press(Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(title_of(open_menu(window.get())), menu);
    QCOMPARE(panel().filename_load->text(), QString());
    close_menus();
  }

  // F10 opens the first menu; the arrows go on to the others.
  void f10_opens_the_menus() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    panel().filename_load->setFocus();
    press(Qt::Key_F10);
    QTRY_COMPARE(title_of(open_menu(window.get())), QStringLiteral("File"));
    QTest::keyClick(open_menu(window.get()), Qt::Key_Right);
    QTRY_COMPARE(title_of(open_menu(window.get())), QStringLiteral("Emulators"));
    close_menus();
  }

  // Alt pressed and let go alone enters the menu bar, as on every desktop.
  void alt_alone_enters_the_menu_bar() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    panel().filename_load->setFocus();
    auto* menu_bar = window->findChild<QMenuBar*>();
    QTest::keyPress(window->windowHandle(), Qt::Key_Alt);
    QTest::keyRelease(window->windowHandle(), Qt::Key_Alt);
    QTRY_VERIFY(menu_bar->activeAction() != nullptr);
    QCOMPARE(menu_bar->activeAction()->text(), QStringLiteral("&File"));
    press(Qt::Key_Down);
    QTRY_COMPARE(title_of(open_menu(window.get())), QStringLiteral("File"));
    close_menus();
  }

  // Each item of the File menu by its letter does what the form's button does.
  void the_file_menu_does_what_the_buttons_do_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("done");
    QTest::newRow("Open Tables") << int(Qt::Key_O) << "Open CT file";
    QTest::newRow("Save As") << int(Qt::Key_A) << "Save CT file";
    QTest::newRow("Convert") << int(Qt::Key_C) << "Please select CT file to convert";
    QTest::newRow("Quit") << int(Qt::Key_Q) << "closed";
  }
  void the_file_menu_does_what_the_buttons_do() {
    QFETCH(int, key);
    QFETCH(QString, done);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    choose("1", "12");
    press(Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(open_menu(window.get()) != nullptr);
    QTest::keyClick(open_menu(window.get()), Qt::Key(key));
    if (done == "closed") {
      QTRY_VERIFY(!window->isVisible());
    } else if (done.startsWith("Please")) {
      QTRY_VERIFY(only_message().startsWith(done));
    } else {
      QTRY_VERIFY(open_dialog() != nullptr);
      QCOMPARE(open_dialog()->windowTitle(), done);
      open_dialog()->close();
    }
  }

  // The letters of the form: a caption's moves the focus to its box, a button's presses it.
  void the_forms_letters_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focused");  // the widget with the focus afterwards; empty: a dialog or box opened
    QTest::newRow("Convert from") << int(Qt::Key_R) << "combobox_from";
    QTest::newRow("Convert to") << int(Qt::Key_T) << "combobox_to";
    QTest::newRow("Static addresses") << int(Qt::Key_S) << "radio_static";
    QTest::newRow("Relative addresses") << int(Qt::Key_L) << "radio_relative";
    QTest::newRow("Cheat tables") << int(Qt::Key_B) << "filename_load";
    QTest::newRow("Save as") << int(Qt::Key_V) << "filename_save";
    QTest::newRow("Browse for the tables") << int(Qt::Key_O) << "";
    QTest::newRow("Browse for the output") << int(Qt::Key_W) << "";
    QTest::newRow("Convert") << int(Qt::Key_C) << "";
  }
  void the_forms_letters() {
    QFETCH(int, key);
    QFETCH(QString, focused);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    choose("1", "1");  // a static-address target: the style chooser is shown
    panel().convert->setFocus();
    press(Qt::Key(key), Qt::AltModifier);
    if (focused.isEmpty()) {
      QTRY_VERIFY(open_dialog() != nullptr || !message_boxes().isEmpty());
    } else {
      QTRY_COMPARE(QApplication::focusWidget()->objectName(), focused);
    }
  }

  // Tab reaches every box and button of the form, in the order they are filled in.
  void tab_reaches_everything_in_order() {
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    choose("1", "1");
    QTest::mouseClick(panel().radio_static, Qt::LeftButton);
    panel().combobox_from->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 8; ++i) {
      press(Qt::Key_Tab);
      visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"combobox_from", "combobox_to", "radio_static", "filename_load", "browse_1",
                                   "filename_save", "browse_2", "convert", "combobox_from"}));
  }

  // The focus shows on each button of the form, the default one among them, and on the buttons
  // of the window's boxes.
  void the_focus_shows_on_every_button_data() {
    QTest::addColumn<QString>("button");
    for (const char* name : {"browse_1", "browse_2", "convert", "radio_static", "radio_relative"}) QTest::newRow(name) << name;
    QTest::newRow("a box's button") << "box";
  }
  void the_focus_shows_on_every_button() {
    QFETCH(QString, button);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    choose("1", "1");
    if (button == "box") {
      show_outcome_box(window.get(), {.text = QStringLiteral("Saved"), .warned = false,
                                      .open_report = [](QWidget*) {}, .folder = scratch.path()});
      QMessageBox* box = message_boxes().front();
      box->activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), box);
      QAbstractButton* report = nullptr;
      for (QAbstractButton* each : box->buttons()) {
        if (each->text().contains("Report")) report = each;
      }
      QVERIFY(report != nullptr);
      box->defaultButton()->setFocus();
      const QImage without = report->grab().toImage();
      report->setFocus(Qt::TabFocusReason);
      QVERIFY(report->grab().toImage() != without);
      return;
    }
    auto* chosen = window->findChild<QAbstractButton*>(button);
    const auto [without, with] = looks_of(chosen);
    QVERIFY2(with != without, "the focus does not show");
  }
};

QTEST_MAIN(Keyboard_test)
#include "keyboard_test.moc"
