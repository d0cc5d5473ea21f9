#include "table_conversion.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

#include "any/any_emulator.h"
#include "convert/conversion_job.h"
#include "tabvox/report_text.h"
#include "tabvox/path_text.h"
#include "window_profiles.h"

namespace {

const QString success_text = QStringLiteral("The file has been converted Successfully\nSaved to: ");

std::filesystem::path file_path_of(const QString& path) { return tabvox::path_from_text(path.toStdString()); }

QString text_of(const std::filesystem::path& path) { return QString::fromStdString(tabvox::path_text(path)); }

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

// After a conversion to any, the table works only once its finder entry has found console memory.
QString saved_text(const QString& saved, const tabvox::Report& report, const Emulator& target) {
  QString text = success_text + shown_path(saved) + u'\n' + QString::fromStdString(tabvox::summary_text(report));
  if (tabvox::is_any_profile(target)) text += u'\n' + QString::fromLatin1(tabvox::any_success_note);
  if (!report.warnings.empty()) text += QStringLiteral("\n\n") + warnings_text(report.warnings);
  return text;
}

QString not_converted(const QString& load_file, const std::string& cause) {
  return QStringLiteral("Could not convert %1\n%2\nNothing was written.")
      .arg(QDir::toNativeSeparators(load_file), QString::fromStdString(cause));
}

QString misfit_text(const QString& load_file, const std::string& reason) {
  return QStringLiteral("%1 %2.\nNothing was written.")
      .arg(QDir::toNativeSeparators(load_file), QString::fromStdString(reason));
}

QString failure_text(const tabvox::Job_result& result, const QString& load_file) {
  const tabvox::Job_failure& failure = *result.failure;
  const QString failed_path = QDir::toNativeSeparators(text_of(failure.path));
  const QString reason = QString::fromStdString(failure.reason);
  switch (failure.stage) {
    case tabvox::Job_stage::load:
      return QString::fromStdString(result.message) + QStringLiteral("Could not read %1: %2").arg(failed_path, reason);
    case tabvox::Job_stage::save:
      return QString::fromStdString(result.message) + QStringLiteral("Could not write %1: %2").arg(failed_path, reason);
    case tabvox::Job_stage::check:  // told by misfit_text
    case tabvox::Job_stage::convert:
      break;
  }
  const bool entries_failed = result.report.count(tabvox::Entry_status::failed) > 0;
  return not_converted(load_file, entries_failed
                                      ? tabvox::failed_entries_text(result.report, most_failed_entries_shown)
                                      : failure.reason);
}

}  // namespace

QString derived_save_path(const QString& load_file) {
  return text_of(tabvox::derived_save_path(file_path_of(load_file)));
}

QString beside_input(const QString& save_file, const QString& load_file) {
  if (QDir::isAbsolutePath(save_file)) return save_file;
  return QFileInfo(load_file).dir().filePath(save_file);
}

Conversion_outcome convert(tabvox::Loaded_table& table, Emulator* source, Emulator* target, MODE mode,
                           const QString& save_file, bool force) {
  std::filesystem::path saved_to = file_path_of(save_file);
  const tabvox::Job_result result = tabvox::convert_table(table, source, target, mode, saved_to,
                                                          {.force = force, .candidates = detection_candidates()});
  const QString load_file = text_of(table.path());
  if (result.failure && result.failure->stage == tabvox::Job_stage::check) {
    const bool one_best = result.detection && result.detection->best.size() == 1;
    return {.text = misfit_text(load_file, result.failure->reason),
            .misfit = true,
            .fitting = one_best ? result.detection->best.front() : nullptr};
  }
  if (result.failure) return {.text = failure_text(result, load_file)};
  const QString saved = text_of(saved_to);
  return {.text = saved_text(saved, result.report, *target),
          .report = [report = result.report] { return QString::fromStdString(tabvox::report_text(report)); },
          .saved_folder = QFileInfo(saved).absolutePath(),
          .warned = !result.report.warnings.empty()};
}
