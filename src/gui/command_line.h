#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The window's command line: `tabvox [FILE...]`, --help and --version.
class Command_line {
 public:
  Command_line();

  // True when the arguments ask only for --help or --version, which are answered before the
  // window system is reached, so that they work where there is no display.
  bool only_prints(int argc, char* argv[]);

  // Reads `arguments` (the program's name first, as QCoreApplication::arguments() gives them).
  // Prints and exits for --help, --version and a wrong argument; otherwise returns the whole paths
  // of the tables named, if any. A core application must exist.
  QStringList tables_to_open(const QStringList& arguments);

 private:
  QCommandLineParser parser;
  QCommandLineOption help;
  QCommandLineOption version;
};
