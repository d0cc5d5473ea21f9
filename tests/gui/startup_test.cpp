// Start-up from the resource files, and what an unusable one does.
#include <QDir>
#include <QFile>
#include <QProcess>

#include "command_line.h"
#include "globals.h"
#include "gui_exception.h"
#include "resource_folder.h"
#include "window_fixture.h"

namespace {

// A folder holding the three resource files, each either copied, left out or replaced.
void make_resources(const QString& folder, const QMap<QString, QByteArray>& replaced) {
  QDir().mkpath(folder);
  // Each of the three files ends in one of three states: copied from the project's folder when
  // absent from `replaced`, left out when its entry is a null array, or written with the given
  // bytes otherwise.
  for (const QString& name : {QStringLiteral("tabvox.dat"), QStringLiteral("tabvox_ra0.dat"), QStringLiteral("theme.dat")}) {
    if (!replaced.contains(name)) {
      // QFile::copy does not overwrite an existing file, so the folder is expected to be new for
      // each call.
      QFile::copy(resources + name, folder + name);
    } else if (!replaced[name].isNull()) {
      write_file(folder + name, replaced[name]);
    }
  }
}

// QByteArray::replace swaps every occurrence, so form_with("name=\"convert\"", "name=\"go\"")
// renames each widget called convert and leaves the rest of the main form as the project ships it.
QByteArray form_with(const char* from, const char* to) {
  return read_file(resources + "tabvox.dat").replace(from, to);
}

}  // namespace

class Startup_test : public Window_fixture {
  Q_OBJECT

 private slots:
  void unusable_resources_stop_the_start_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // null: the file is missing
    QTest::addColumn<QString>("cause");
    QTest::newRow("no main form") << "tabvox.dat" << QByteArray() << "tabvox.dat: No such file";
    // Unlike the null arrays of the missing-file rows, QByteArray("") is empty but not null, so
    // make_resources writes a zero-byte file instead of leaving it out.
    QTest::newRow("empty main form") << "tabvox.dat" << QByteArray("") << "tabvox.dat: the file is empty";
    QTest::newRow("main form not a form") << "tabvox.dat" << QByteArray("<ui><widget") << "tabvox.dat: not a form";
    QTest::newRow("widget missing") << "tabvox.dat" << form_with("name=\"convert\"", "name=\"go\"")
                                    << "tabvox.dat: no QPushButton named \"convert\"";
    // Turning every QListWidget into a QPlainTextEdit keeps the name "info" but changes the class,
    // so the lookup has to check the type as well as the name.
    QTest::newRow("widget of another type")
        << "tabvox.dat" << form_with("class=\"QListWidget\"", "class=\"QPlainTextEdit\"")
        << "tabvox.dat: no QListWidget named \"info\"";
    QTest::newRow("no status line") << "tabvox.dat" << form_with("name=\"status\"", "name=\"note\"")
                                    << "tabvox.dat: no QLabel named \"status\"";
    QTest::newRow("no theme") << "theme.dat" << QByteArray() << "theme.dat: No such file";
    // A theme that holds style rules but none for QMenuBar is still refused.
    QTest::newRow("theme without menu bar") << "theme.dat" << QByteArray("QLabel { color: red; }")
                                            << "theme.dat: holds no QMenuBar rule";
    QTest::newRow("no About form") << "tabvox_ra0.dat" << QByteArray() << "tabvox_ra0.dat: No such file";
    QTest::newRow("About form without version")
        << "tabvox_ra0.dat" << read_file(resources + "tabvox_ra0.dat").replace("numeric_version", "other")
        << "tabvox_ra0.dat: no QLabel named \"numeric_version\"";
    QTest::newRow("About form without notices")
        << "tabvox_ra0.dat" << read_file(resources + "tabvox_ra0.dat").replace("\"notices\"", "\"other\"")
        << "tabvox_ra0.dat: no QLabel named \"notices\"";
  }
  void unusable_resources_stop_the_start() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    // Each row gets its own folder, named after its tag with spaces turned to dashes, e.g. "no
    // main form" gives "<scratch>/resources-no-main-form/"; a shared folder would keep the
    // previous row's replaced file, since the copies never overwrite.
    const QString folder = path(QString("resources-%1/").arg(QTest::currentDataTag()).replace(' ', '-'));
    make_resources(folder, {{file, content}});
    // build_main_window reads this global folder; new_window sets it back to the project's
    // resources before the next test.
    RESOURCE_FOLDER = folder.toStdString();
    try {
      // A window built despite the broken file is deleted at once; QFAIL is reached only when no
      // exception was thrown.
      delete build_main_window();
      QFAIL("the window was built");
    } catch (const Gui_exception& e) {
      // The message starts with the folder and file, then the cause, e.g. "<folder>tabvox.dat: No
      // such file"; text after the cause is allowed, and the whole message is shown on failure.
      QVERIFY2(QString(e.what()).startsWith(folder + cause), e.what());
    }
  }

  void resources_are_found_from_any_working_directory_data() {
    QTest::addColumn<bool>("in_working_directory");
    QTest::addColumn<QString>("folder");
    // With a resources folder in the working directory, the answer is that relative path, not an
    // absolute one.
    QTest::newRow("resources/ here") << true << "resources/";
    // The build copies the resources beside the executables, this test's included.
    QTest::newRow("none here") << false << QCoreApplication::applicationDirPath() + "/resources/";
  }
  void resources_are_found_from_any_working_directory() {
    QFETCH(bool, in_working_directory);
    QFETCH(QString, folder);
    // The temporary working directory is removed when the test returns.
    QTemporaryDir cwd;
    if (in_working_directory) QVERIFY(QDir(cwd.path()).mkdir("resources"));
    // The old directory is restored before comparing, because a failing QCOMPARE returns at once
    // and would leave the process inside a folder about to be deleted.
    const QString kept = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    const std::string found = find_resource_folder();
    QDir::setCurrent(kept);
    QCOMPARE(QString::fromStdString(found), folder);
  }

  void program_reports_unusable_resources_data() {
    QTest::addColumn<QString>("missing");
    QTest::newRow("main form") << "tabvox.dat";
    QTest::newRow("theme") << "theme.dat";
  }
  void program_reports_unusable_resources() {
    QFETCH(QString, missing);
    QTemporaryDir cwd;
    // The program takes the relative "resources/" in its working directory first, as the row
    // "resources/ here" above shows, so this folder is the one it loads.
    make_resources(cwd.filePath("resources/"), {{missing, QByteArray()}});
    QProcess program;
    program.setWorkingDirectory(cwd.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", cwd.filePath("config"));  // the user's own settings stay untouched
    program.setProcessEnvironment(environment);
    program.start(TABVOX_EXECUTABLE, {});
    // Waits up to 30 seconds, so a program that never exits fails the test instead of hanging it.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QList<QByteArray> lines = program.readAllStandardOutput().split('\n');
    QCOMPARE(lines.size(), 2);  // one line and its end
    // The report names the relative path the program found, then the cause.
    QVERIFY2(lines[0].startsWith("GUI Exception: resources/" + missing.toLatin1() + ": "), lines[0]);
  }

  // A platform that does not exist makes any window fail, so a clean answer shows none was made.
  void help_and_version_print_without_a_window_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");  // the start of standard output, else of standard error
    // The literals join into one string, so standard output must contain "tabvox <version>"
    // followed by its newline.
    QTest::newRow("--version") << QStringList{"--version"} << "none-such" << 0 << "tabvox " TABVOX_VERSION "\n";
    // A table named beside -v does not stop the version from being printed.
    QTest::newRow("-v, with a table") << QStringList{"-v", "game.ct"} << "none-such" << 0 << "tabvox " TABVOX_VERSION;
    QTest::newRow("--help") << QStringList{"--help"} << "none-such" << 0 << "Usage: ";
    QTest::newRow("-h") << QStringList{"-h"} << "none-such" << 0 << "Usage: ";
    // This row runs on the offscreen platform, so its failure status comes from the unknown option
    // and not from a platform that cannot be loaded.
    QTest::newRow("an unknown option") << QStringList{"--frob"} << "offscreen" << 1 << "Unknown option 'frob'.";
  }
  void help_and_version_print_without_a_window() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, status);
    QFETCH(QString, output);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM chooses the Qt platform plugin the child process loads.
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("XDG_CONFIG_HOME", path("config"));
    program.setProcessEnvironment(environment);
    program.start(TABVOX_EXECUTABLE, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    // A zero status means the text is looked for in standard output, any other status in standard
    // error.
    const QString printed = QString::fromLocal8Bit(status == 0 ? program.readAllStandardOutput()
                                                               : program.readAllStandardError());
    QVERIFY2(printed.contains(output), qPrintable(printed));
    // Only the "--help" row also checks that the usage names the FILE arguments.
    if (arguments.front() == "--help") QVERIFY2(printed.contains("[FILE...]"), qPrintable(printed));
  }

  // `tabvox FILE...`: paths from the command line, relative to where the program was started.
  void tables_named_at_start_are_chosen_data() {
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("chosen");  // what the input box names, under the scratch folder
    QTest::addColumn<QString>("detection");
    const QString fits = QStringLiteral("Looks made for ePSXe 2.0.5 (4 of 4 entries)");
    const QStringList sample{"sample.ct"};
    // "<scratch>" is replaced with the scratch folder's path before parsing, so this row passes an
    // absolute path.
    QTest::newRow("whole path") << QStringList{"<scratch>/sample.ct"} << sample << fits;
    QTest::newRow("relative path") << sample << sample << fits;
    QTest::newRow("relative path through folders") << QStringList{"sub/../sample.ct"} << sample << fits;
    // A file that cannot be read is still put in the input box; the detection line reports the
    // read error instead.
    QTest::newRow("no such file") << QStringList{"missing.ct"} << QStringList{"missing.ct"}
                                  << "Could not read missing.ct: No such file or directory";
    QTest::newRow("two tables") << QStringList{"sample.ct", "sub/copy.ct"} << QStringList{"sample.ct", "sub/copy.ct"}
                                << "2 tables, all looking made for ePSXe 2.0.5";
  }
  void tables_named_at_start_are_chosen() {
    QFETCH(QStringList, named);
    QFETCH(QStringList, chosen);
    QFETCH(QString, detection);
    // Both copies are removed first, since QFile::copy refuses to overwrite what an earlier row
    // left.
    QFile::remove(path("sample.ct"));
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("sample.ct")));
    // The result is not checked, because after the first row the folder already exists.
    QDir(scratch.path()).mkdir("sub");
    QFile::remove(path("sub/copy.ct"));
    QVERIFY(QFile::copy(TABVOX_SAMPLE, path("sub/copy.ct")));
    const QString kept = QDir::currentPath();
    // Relative names are resolved while the scratch folder is current, as for a program started
    // there.
    QDir::setCurrent(scratch.path());
    // The first argument stands for the program name, as in argv.
    QStringList arguments{"tabvox"};
    for (const QString& table : named) arguments << QString(table).replace("<scratch>", scratch.path());
    const QStringList tables = Command_line().tables_to_open(arguments);
    QDir::setCurrent(kept);
    // Assigning replaces the window init built, so only the window opened with these tables is
    // checked.
    window = start_main_window(tables);
    QStringList whole;
    // Several tables are each quoted and joined by a space, e.g. "\"<scratch>/sample.ct\"
    // \"<scratch>/sub/copy.ct\""; a single table appears bare.
    for (const QString& name : chosen) whole << (chosen.size() > 1 ? '"' + path(name) + '"' : path(name));
    QCOMPARE(panel().filename_load->text(), whole.join(' '));
    QCOMPARE(panel().detection->text(), detection);
    // A readable table preselects the detected source emulator; after a read error the source
    // picker stays empty.
    QCOMPARE(panel().combobox_from->currentText(), detection.startsWith("Could") ? QString() : QStringLiteral("ePSXe 2.0.5"));
    QCOMPARE(panel().status->text(), QString());
  }
};

QTEST_MAIN(Startup_test)
#include "startup_test.moc"
