// The user's profiles file in the window: its profiles in the pickers, a refused file, and
// choices remembered by profile key.
#include <QRegularExpression>
#include <QSettings>

#include "desktop_opener.h"
#include "globals.h"
#include "main_window.h"
#include "window_fixture.h"
#include "window_profiles.h"

namespace {

// This builds one [[emulator]] entry in TOML for a PlayStation Duckstation with relative
// addresses, varying only the key and the version. The trailing blank line lets entries be
// concatenated into one file.
QByteArray user_profile(const char* key, const char* version) {
  return QByteArray("[[emulator]]\nkey = \"") + key + "\"\nname = \"Duckstation\"\nversion = \"" + version +
         "\"\nconsole = \"PSX\"\nkind = \"relative\"\npointer = \"RAM\"\n\n";
}

// This reads a choice saved in QSettings under these organisation and application names. A missing
// value comes back as an empty string.
QString stored(const QString& name) {
  return QSettings(QStringLiteral("Tabvox"), QStringLiteral("tabvox")).value(name).toString();
}

// Every message about a refused file must end with this text.
const QString built_in_in_use =
    QStringLiteral("\n\nThe built-in profiles are in use. Correct the file, then choose Emulators > Reload Profiles.");

}  // namespace

class Profiles_test : public Window_fixture {
  Q_OBJECT

  void trigger(const QString& item) {
    // The action is found by its text with the & mnemonic marks removed. The test fails if no
    // action matches.
    for (QAction* action : window->findChildren<QAction*>()) {
      if (action->text().remove(u'&') == item) return action->trigger();
    }
    QFAIL(qPrintable("no menu item " + item));
  }

 private slots:
  void user_profiles_follow_the_catalogue_in_the_pickers() {
    // An empty result means the file was accepted, and a new window reads it. The user's profile
    // takes id 20, after the 19 built-in ones, and "0" stays last. Its text is the name plus the
    // version.
    QCOMPARE(use_profiles_file(user_profile("duck-ram", "0.1")), QString());
    new_window();
    QCOMPARE(item_ids(panel().combobox_from), sids(1, 20) << "0");
    QCOMPARE(panel().combobox_from->itemText(19), QStringLiteral("Duckstation 0.1"));
    select(panel().combobox_from, "1");
    // The PlayStation profile is offered as a target for a PlayStation source but not for a DS
    // one.
    QVERIFY(item_ids(panel().combobox_to).contains("20"));
    select(panel().combobox_from, "18");  // a Nintendo DS profile
    QVERIFY(!item_ids(panel().combobox_to).contains("20"));
  }

  void a_refused_file_is_told_once_and_the_catalogue_is_offered() {
    // The second entry's key is an integer, which gets the whole file refused.
    const QByteArray broken = user_profile("duck-ram", "0.1") + "[[emulator]]\nkey = 7\n";
    window = start_main_window();
    // A window opened with no profiles file must show no box.
    QVERIFY(message_boxes().isEmpty());  // no file, nothing to tell
    QVERIFY(!use_profiles_file(broken).isEmpty());
    window = start_main_window();
    // The message must begin with the file's path, two numbers each followed by a colon, then a
    // space and text.
    const QRegularExpression place('^' + QRegularExpression::escape(profiles_file()) + R"(:\d+:\d+: \S)");
    QVERIFY2(place.match(only_message()).hasMatch(), qPrintable(only_message()));
    QVERIFY2(only_message().endsWith(built_in_in_use), qPrintable(only_message()));
    QCOMPARE(message_boxes().front()->windowModality(), Qt::ApplicationModal);
    QCOMPARE(item_ids(panel().combobox_from), sids(1, 19) << "0");
  }

  // A user profile's id moves when another is put above it in the file; its key does not.
  void choices_are_remembered_by_key() {
    use_profiles_file(user_profile("duck-ram", "0.1"));
    new_window();
    // Choices are stored by key, not by id: id 20 is stored as duck-ram and id 1 as epsxe205.
    choose("20", "1");
    QCOMPARE(stored("source"), QStringLiteral("duck-ram"));
    QCOMPARE(stored("target"), QStringLiteral("epsxe205"));
    // With duck-new placed first, duck-new takes id 20 and duck-ram moves to 21. The source is
    // still restored as Duckstation 0.1 because the lookup goes by key.
    use_profiles_file(user_profile("duck-new", "0.2") + user_profile("duck-ram", "0.1"));
    new_window();
    QCOMPARE(panel().combobox_from->currentText(), QStringLiteral("Duckstation 0.1"));
    QCOMPARE(panel().combobox_to->currentData().toString(), QStringLiteral("1"));
  }

  void editing_writes_a_commented_file_once_and_opens_it() {
    QList<QUrl> opened;
    // The desktop opener is replaced by one that records each URL and reports success.
    set_desktop_opener([&opened](const QUrl& url) {
      opened << url;
      return true;
    });
    trigger(QStringLiteral("Edit Profiles File…"));
    const QByteArray written = read_file(profiles_file());
    // With no file present, editing writes one in which every line is blank or a comment, for
    // example the catalogue's epsxe205 commented out. Loading it therefore adds nothing, and 19
    // profiles remain.
    QVERIFY(written.contains("# key = 'epsxe205'"));
    for (const QByteArray& line : written.split('\n')) QVERIFY2(line.isEmpty() || line.startsWith('#'), line);
    QCOMPARE(load_profiles(), QString());
    QCOMPARE(emulator_list.size(), std::size_t{19});

    // Once the file exists, editing again must leave its contents untouched and only open it, so
    // the same URL is recorded twice.
    QVERIFY(write_file(profiles_file(), user_profile("duck-ram", "0.1")));
    trigger(QStringLiteral("Edit Profiles File…"));
    // An empty function puts the default opener back.
    set_desktop_opener({});
    QCOMPARE(read_file(profiles_file()), user_profile("duck-ram", "0.1"));
    QCOMPARE(opened, QList<QUrl>(2, QUrl::fromLocalFile(profiles_file())));
    QVERIFY(message_boxes().isEmpty());
  }

  // A desktop with no editor for the file: the box says so and shows where the file is.
  void a_file_nothing_opens_is_told_with_its_path() {
    // This opener reports that nothing took the file.
    set_desktop_opener([](const QUrl&) { return false; });
    trigger(QStringLiteral("Edit Profiles File…"));
    set_desktop_opener({});
    QVERIFY(QFile::exists(profiles_file()));
    QCOMPARE(only_message(), QStringLiteral("The profiles file could not be opened: no editor took it.\nOpen it "
                                            "yourself:\n") +
                                 QDir::toNativeSeparators(profiles_file()));
  }

  // The table is told anew against the new profiles, even after a conversion rewrote the
  // document it was read into.
  void reloading_tells_the_table_anew() {
    QFile::remove(path("game.ct"));
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("game.ct")));
    choose("1", "12");
    panel().filename_load->setText(path("game.ct"));
    press_convert();
    QVERIFY(QFile::exists(path("game_converted.ct")));
    // The boxes from the conversion are closed so that the later check sees only what reloading
    // raises.
    for (QMessageBox* box : message_boxes()) box->close();
    // A copy of ePSXe 2.0.5 under another name fits the table as well.
    write_file(profiles_file(), "[[emulator]]\nkey = 'mine'\nname = 'ePSXe'\nversion = 'mine'\nconsole = 'PSX'\n"
                                "kind = 'static'\npointer = '\"ePSXe.exe\"+4E8E8'\naddress = 0xD12020\n"
                                "module_base = 0x290000\n");
    // Reloading checks the table again. The new profile copies ePSXe 2.0.5's pointer and
    // addresses, so the detection names both.
    trigger(QStringLiteral("Reload Profiles"));
    QVERIFY(message_boxes().isEmpty());
    QCOMPARE(panel().detection->text(), QStringLiteral("Could be ePSXe 2.0.5 or mine"));
  }

  void reloading_keeps_the_choices_still_there() {
    use_profiles_file(user_profile("duck-ram", "0.1"));
    new_window();
    // The source is set to id 1 and the target to the user profile, id 20.
    choose("1", "20");
    // Adding duck-new above moves duck-ram to id 21, yet the target remains Duckstation 0.1.
    write_file(profiles_file(), user_profile("duck-new", "0.2") + user_profile("duck-ram", "0.1"));
    trigger(QStringLiteral("Reload Profiles"));
    QCOMPARE(item_ids(panel().combobox_from), sids(1, 21) << "0");
    QCOMPARE(panel().combobox_from->currentData().toString(), QStringLiteral("1"));
    QCOMPARE(panel().combobox_to->currentText(), QStringLiteral("Duckstation 0.1"));

    // Once duck-ram is gone, the target is cleared and its stored value erased, while the source
    // is kept.
    write_file(profiles_file(), user_profile("duck-new", "0.2"));
    trigger(QStringLiteral("Reload Profiles"));
    QCOMPARE(panel().combobox_from->currentData().toString(), QStringLiteral("1"));
    QCOMPARE(panel().combobox_to->currentIndex(), -1);
    QCOMPARE(stored("target"), QString());

    // A refused file on reload falls back to the catalogue alone. The message starts with the
    // file's path.
    write_file(profiles_file(), "[[emulator]]\nkey = 7\n");
    trigger(QStringLiteral("Reload Profiles"));
    QVERIFY2(only_message().startsWith(profiles_file() + ':'), qPrintable(only_message()));
    QVERIFY2(only_message().endsWith(built_in_in_use), qPrintable(only_message()));
    QCOMPARE(item_ids(panel().combobox_from), sids(1, 19) << "0");
  }
};

// QTEST_MAIN builds a main that creates the application and runs every private slot. The moc
// include is needed because this .cpp defines a Q_OBJECT class.
QTEST_MAIN(Profiles_test)
#include "profiles_test.moc"
