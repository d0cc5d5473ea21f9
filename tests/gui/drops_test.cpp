// Files dropped onto the window.
#include <QDir>
#include <QMimeData>

#include "window_fixture.h"

class Drops_test : public Window_fixture {
  Q_OBJECT

  // Drops `dropped` at the centre of `onto`, through the window as a drag from outside reaches it.
  bool drop(const QString& dropped, QWidget* onto) {
    // The MIME data carries the one file as a local-file URL, as a file manager's drag would.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    // The events go to the window, not to the target widget, so the point is mapped into window
    // coordinates. The window must then find the box under that point itself.
    const QPoint where = onto->mapTo(window.get(), onto->rect().center());
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &enter);
    // A drop follows only an accepted enter, as with a real drag. Returning false tells the caller
    // the window turned the drag away.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &drop);
    return true;
  }

 private slots:
  // load and save are what the boxes hold afterwards, empty meaning empty, and status is the
  // refusal shown. A table dropped anywhere but the Save as box goes to the input. GAME.CT shows
  // the extension check ignores case, and tables.ct is a folder with a table's name.
  void drops_go_to_the_box_under_them_data() {
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("onto");
    QTest::addColumn<QString>("load");  // what the boxes hold afterwards
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("status");
    QTest::newRow("table onto the Save as box") << "game.ct" << "filename_save" << "" << "game.ct" << "";
    QTest::newRow("table onto the input box") << "game.ct" << "filename_load" << "game.ct" << "" << "";
    QTest::newRow("table onto a picker") << "game.ct" << "combobox_to" << "game.ct" << "" << "";
    QTest::newRow("table onto the Convert button") << "GAME.CT" << "convert" << "GAME.CT" << "" << "";
    QTest::newRow("folder") << "tables.ct" << "filename_save" << "" << ""
                            << "tables.ct is a folder, not a cheat table.";
    QTest::newRow("file of another kind") << "notes.txt" << "filename_load" << "" << ""
                                          << "notes.txt is not a cheat table (.ct).";
  }
  void drops_go_to_the_box_under_them() {
    QFETCH(QString, dropped);
    QFETCH(QString, onto);
    QFETCH(QString, load);
    QFETCH(QString, save);
    QFETCH(QString, status);
    QDir(scratch.path()).mkpath("tables.ct");
    for (const char* name : {"game.ct", "GAME.CT", "notes.txt"}) QVERIFY(write_file(path(name), "<CheatTable/>"));
    // This earlier text shows that each drop replaces the status, either with a refusal or with
    // nothing.
    panel().status->setText("an earlier refusal");

    QVERIFY(drop(path(dropped), window->findChild<QWidget*>(onto)));
    QCOMPARE(panel().filename_load->text(), load.isEmpty() ? QString() : path(load));
    QCOMPARE(panel().filename_save->text(), save.isEmpty() ? QString() : path(save));
    QCOMPARE(panel().status->text(), status);
    QVERIFY(panel().status->isVisible());
    // A refusal stays until a path is changed.
    panel().filename_load->setText(path("other.ct"));
    QCOMPARE(panel().status->text(), QString());
  }

  void drops_wait_while_a_dialog_is_open() {
    QVERIFY(write_file(path("game.ct"), "<CheatTable/>"));
    QVERIFY(browse(panel().browse_1) != nullptr);
    // While the browse dialog is open the drag enter is refused, so no drop is sent and the input
    // box stays empty.
    QVERIFY(!drop(path("game.ct"), panel().filename_load));
    QCOMPARE(panel().filename_load->text(), QString());
  }
};

QTEST_MAIN(Drops_test)
#include "drops_test.moc"
