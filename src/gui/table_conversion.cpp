#include "table_conversion.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

#include "tabvox/outcome_text.h"
#include "tabvox/path_text.h"
#include "tabvox/report_text.h"
#include "tabvox/request.h"

namespace {

QString shown_path(const QString& path) {
  return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

constexpr std::size_t most_failed_entries_shown = 10;
constexpr std::size_t most_warnings_shown = 3;

QString warning_line(const tabvox::Warning& warning) {
  const QString sentence = QString::fromStdString(warning.message);
  return warning.line ? QStringLiteral("line %1: %2").arg(*warning.line).arg(sentence) : sentence;
}

// "2 warnings:" and the first three sentences; the details hold the others.
QString warnings_text(const std::vector<tabvox::Warning>& warnings) {
  const std::size_t count = warnings.size();
  QStringList lines{count == 1 ? QStringLiteral("1 warning:")
                    : count <= most_warnings_shown ? QStringLiteral("%1 warnings:").arg(count)
                                                   : QStringLiteral("%1 warnings, the first three:").arg(count)};
  for (std::size_t i = 0; i < std::min(count, most_warnings_shown); ++i) {
    lines << QStringLiteral("• ") + warning_line(warnings[i]);
  }
  if (count > most_warnings_shown) lines << QStringLiteral("The details list them all.");
  return lines.join(u'\n');
}

QString not_converted(const QString& load_file, const std::string& cause) {
  return QStringLiteral("Could not convert %1\n%2\nNothing was written.")
      .arg(QDir::toNativeSeparators(load_file), QString::fromStdString(cause));
}

}  // namespace

std::filesystem::path file_path_of(const QString& path) { return tabvox::path_from_text(path.toStdString()); }

QString text_of(const std::filesystem::path& path) { return QString::fromStdString(tabvox::path_text(path)); }

QString derived_save_path(const QString& load_file) {
  return text_of(tabvox::derived_output_path(file_path_of(load_file)));
}

QString beside_input(const QString& save_file, const QString& load_file) {
  if (QDir::isAbsolutePath(save_file)) return save_file;
  return QFileInfo(load_file).dir().filePath(save_file);
}

// After a conversion to any, the table works only once its finder entry has found console memory.
QString saved_text(const tabvox::Outcome& outcome, bool to_any) {
  const tabvox::Report& report = outcome.report;
  QString text = QString::fromLatin1(tabvox::success_text) + shown_path(text_of(outcome.output)) + u'\n' +
                 QString::fromStdString(tabvox::summary_text(report));
  if (to_any) text += u'\n' + QString::fromLatin1(tabvox::any_success_note);
  if (!report.warnings.empty()) text += QStringLiteral("\n\n") + warnings_text(report.warnings);
  return text;
}

std::function<QString()> report_maker(const tabvox::Outcome& outcome) {
  return [report = outcome.report] { return QString::fromStdString(tabvox::report_text(report)); };
}

QString failure_text(const tabvox::Outcome& outcome) {
  const tabvox::Problem& problem = *outcome.problem;
  const QString failed_path = QDir::toNativeSeparators(text_of(problem.file));
  const QString what = QString::fromStdString(problem.what);
  const QString open_failure = QString::fromLatin1(tabvox::open_failure_text);
  switch (problem.stage) {
    case tabvox::Stage::load:
      return open_failure + QStringLiteral("Could not read %1: %2").arg(failed_path, what);
    case tabvox::Stage::save:
      return open_failure + QStringLiteral("Could not write %1: %2").arg(failed_path, what);
    case tabvox::Stage::check:
    case tabvox::Stage::convert:
      break;
  }
  const QString load_file = text_of(outcome.input);
  const bool entries_failed = outcome.report.count(tabvox::Entry_status::failed) > 0;
  return not_converted(load_file, entries_failed ? tabvox::failed_entries_text(outcome.report, most_failed_entries_shown)
                                                 : problem.what);
}

// A misfit's words go on from the table's name ("game.ct does not fit ..."); the others follow it.
QString refusal_text(const tabvox::Outcome& outcome) {
  const QString table = QDir::toNativeSeparators(text_of(outcome.input));
  const QString what = QString::fromStdString(outcome.problem->what);
  const QString joined = outcome.refusal == tabvox::Refusal::misfit ? QStringLiteral("%1 %2") : QStringLiteral("%1: %2");
  return joined.arg(table, what) + QStringLiteral(".\nNothing was written.");
}
