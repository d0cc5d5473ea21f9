/*
 * Wraps one QCommandLineParser that is used in two passes. only_prints parses the raw argv before
 * any application object exists, just to spot --help and --version. tables_to_open later processes
 * the full arguments, letting Qt's parser print and exit where it does, and returns each
 * positional argument as an absolute, cleaned path.
 */
#include "command_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>


namespace {

void name_the_program() {
  QCoreApplication::setApplicationName(QStringLiteral("tabvox"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TABVOX_VERSION));
}

}  // namespace

Command_line::Command_line() : help(parser.addHelpOption()), version(parser.addVersionOption()) {
  parser.setApplicationDescription(
      QStringLiteral("Rewrites a cheat table made for one emulator build so that it works in another."));
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The cheat tables (.ct) to convert."),
                               QStringLiteral("[FILE...]"));
}

bool Command_line::only_prints(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  parser.parse(arguments);  // a wrong argument is told by tables_to_open
  return parser.isSet(help) || parser.isSet(version);
}

// A relative path is taken from the working folder the program was started in.
QStringList Command_line::tables_to_open(const QStringList& arguments) {
  // Sets the name and version here so that --version and --help have them to print.
  name_the_program();
  parser.process(arguments);
  QStringList tables;
  for (const QString& named : parser.positionalArguments()) tables << QDir::cleanPath(QFileInfo(named).absoluteFilePath());
  return tables;
}
