/*
 * Turns the core's outcomes into the words the window shows. outcome_words picks a short word, a
 * one-line list entry and a full box text by the outcome's status, using saved_text, failure_text,
 * refusal_text and needs_nothing_line for the longer forms. Warnings are ranked by kind, then by
 * whether they concern one entry, so the box names only the first and counts the rest. The path
 * helpers pass between QString and std::filesystem::path through the core's path text, and show
 * whole paths with native separators.
 */
#include "table_conversion.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <string>

#include "tabvox/outcome_text.h"
#include "tabvox/path_text.h"
#include "tabvox/report_text.h"
#include "tabvox/request.h"

namespace {

using tabvox::Outcome;
using tabvox::Status;

// Caps how many failing entries failure_text lists in the box; failure_line asks for only one.
constexpr std::size_t most_failed_entries_shown = 10;

QString words(const std::string& text) { return QString::fromStdString(text); }

QString could_not_read(const QString& file, const QString& what) {
  return QStringLiteral("Could not read %1: %2").arg(file, what);
}

QString could_not_write(const tabvox::Problem& problem) {
  return QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(text_of(problem.file)), words(problem.what));
}

QString input_name(const Outcome& outcome) { return QDir::toNativeSeparators(text_of(outcome.input)); }

// Lower numbers come first in warnings_by_importance; a value outside the listed kinds gets 6 and
// sorts after all of them.
int importance(tabvox::Warning_kind kind) {
  switch (kind) {
    case tabvox::Warning_kind::source_mismatch: return 0;
    case tabvox::Warning_kind::outside_memory: return 1;
    case tabvox::Warning_kind::other_module: return 2;
    case tabvox::Warning_kind::pointer_path: return 3;
    case tabvox::Warning_kind::user_symbols: return 4;
    case tabvox::Warning_kind::script: return 5;
  }
  return 6;
}

// False means the warning concerns the whole table; since false < true, such warnings sort before
// entry warnings of the same kind.
bool about_an_entry(const tabvox::Warning& warning) { return warning.entry || warning.line || warning.record; }

// "It was an old binary table (version 9); the converted table is XML."; empty for an XML table.
QString format_change(const tabvox::Report& report) {
  QString change = words(tabvox::format_change_text(report));
  if (change.isEmpty()) return change;
  // The empty check above keeps change[0] in range; only the first letter is raised, and a full
  // stop is added.
  change[0] = change[0].toUpper();
  return change + u'.';
}

// The success text, the whole saved path, the counts, and of the warnings only the one to read
// first: the report lists them all.
QString saved_text(const Outcome& outcome, bool to_any) {
  const tabvox::Report& report = outcome.report;
  QString text = QString::fromLatin1(tabvox::success_text) + shown_path(outcome.output) + u'\n' +
                 words(tabvox::summary_text(report));
  if (const QString change = format_change(report); !change.isEmpty()) text += u'\n' + change;
  if (to_any) text += u'\n' + QString::fromLatin1(tabvox::any_success_note);
  const std::vector<const tabvox::Warning*> warnings = warnings_by_importance(report);
  if (warnings.empty()) return text;
  text += QStringLiteral("\n\nWarning: ") + warning_line(*warnings.front());
  // With three warnings, the box names the first and adds "The report tells the other 2."
  if (warnings.size() > 1) text += QStringLiteral("\nThe report tells the other %1.").arg(warnings.size() - 1);
  return text;
}

QString failure_text(const Outcome& outcome) {
  // The problem is dereferenced without a check, so a failed outcome must carry one; its stage
  // chooses the wording.
  const tabvox::Problem& problem = *outcome.problem;
  const QString open_failure = QString::fromLatin1(tabvox::open_failure_text);
  switch (problem.stage) {
    case tabvox::Stage::load:
      return open_failure + could_not_read(QDir::toNativeSeparators(text_of(problem.file)), words(problem.what));
    case tabvox::Stage::save:
      return open_failure + could_not_write(problem);
    case tabvox::Stage::check:
    case tabvox::Stage::convert:
      break;
  }
  // Check and convert failures reach here. When any entry failed, up to ten failing entries
  // replace the problem's own words.
  const bool entries_failed = outcome.report.count(tabvox::Entry_status::failed) > 0;
  return QStringLiteral("Could not convert %1\n%2\nNothing was written.")
      .arg(input_name(outcome),
           words(entries_failed ? tabvox::failed_entries_text(outcome.report, most_failed_entries_shown) : problem.what));
}

QString failure_line(const Outcome& outcome) {
  const tabvox::Problem& problem = *outcome.problem;
  // A read failure gives only the reason, and a write failure names the file. Otherwise the line
  // is the first failing entry, or else the problem's words.
  if (problem.stage == tabvox::Stage::load) return QStringLiteral("Could not read: %1").arg(words(problem.what));
  if (problem.stage == tabvox::Stage::save) return could_not_write(problem);
  if (outcome.report.count(tabvox::Entry_status::failed) > 0) return words(tabvox::failed_entries_text(outcome.report, 1));
  return words(problem.what);
}

// A misfit's words go on from the table's name ("game.ct does not fit ..."); the others follow it.
QString refusal_text(const Outcome& outcome) {
  const QString what = words(outcome.problem->what);
  // With a misfit, "game.ct" and "does not fit ..." join with a space; any other refusal joins
  // with a colon, as "game.ct: <reason>".
  const QString joined = outcome.refusal == tabvox::Refusal::misfit ? QStringLiteral("%1 %2") : QStringLiteral("%1: %2");
  return joined.arg(input_name(outcome), what) + QStringLiteral(".\nNothing was written.");
}

// The door says why when it says anything.
QString needs_nothing_line(const Outcome& outcome) {
  // The problem is optional here; without one, the fixed sentence is used.
  if (outcome.problem) return words(outcome.problem->what);
  return QStringLiteral("it works in every emulator as it is; nothing was written");
}

}  // namespace

std::filesystem::path file_path_of(const QString& path) { return tabvox::path_from_text(path.toStdString()); }

QString text_of(const std::filesystem::path& path) { return QString::fromStdString(tabvox::path_text(path)); }

// A relative path is made absolute against the current folder, and "." and ".." are collapsed
// before native separators are applied.
QString shown_path(const std::filesystem::path& path) {
  return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(text_of(path)).absoluteFilePath()));
}

QString derived_save_path(const QString& load_file) {
  return text_of(tabvox::derived_output_path(file_path_of(load_file)));
}

QString beside_input(const QString& save_file, const QString& load_file) {
  // An absolute name is kept as it is. "out.ct" with load file "/t/game.ct" becomes "/t/out.ct".
  if (QDir::isAbsolutePath(save_file)) return save_file;
  return QFileInfo(load_file).dir().filePath(save_file);
}

// Each case returns word, line and text in that order.
Outcome_words outcome_words(const Outcome& outcome, bool to_any) {
  switch (outcome.status) {
    case Status::converted:
      return {QStringLiteral("converted"),
              QStringLiteral("Saved to %1 — %2").arg(shown_path(outcome.output), words(tabvox::summary_text(outcome.report))),
              saved_text(outcome, to_any)};
    case Status::refused:
      return {QStringLiteral("refused"), words(outcome.problem->what), refusal_text(outcome)};
    case Status::failed:
      return {QStringLiteral("failed"), failure_line(outcome), failure_text(outcome)};
    case Status::needs_nothing: {
      const QString line = needs_nothing_line(outcome);
      return {QStringLiteral("needs nothing"), line, QStringLiteral("%1: %2.").arg(input_name(outcome), line)};
    }
    // A declined outcome leaves the switch and is reported as "kept", naming the output file the
    // user kept.
    case Status::declined:
      break;
  }
  const QString kept = QStringLiteral("%1 was kept as it was").arg(shown_path(outcome.output));
  return {QStringLiteral("kept"), kept, kept + u'.'};
}

QString early_word(const tabvox::Problem& problem) {
  // Names only the file's last component, unlike failure_text, which shows the whole path.
  return could_not_read(QFileInfo(text_of(problem.file)).fileName(), words(problem.what));
}

std::vector<const tabvox::Warning*> warnings_by_importance(const tabvox::Report& report) {
  std::vector<const tabvox::Warning*> ordered;
  for (const tabvox::Warning& warning : report.warnings) ordered.push_back(&warning);
  // stable_sort keeps the report's own order among warnings of equal kind and scope; the pointers
  // stay valid only while `report` lives.
  std::stable_sort(ordered.begin(), ordered.end(), [](const tabvox::Warning* a, const tabvox::Warning* b) {
    return std::pair(importance(a->kind), about_an_entry(*a)) < std::pair(importance(b->kind), about_an_entry(*b));
  });
  return ordered;
}

QString warning_line(const tabvox::Warning& warning) {
  const QString place = words(tabvox::place_text(warning));
  const QString sentence = words(warning.message);
  // An empty place text marks a warning about the whole table.
  return place.isEmpty() ? sentence : place + QStringLiteral(": ") + sentence;
}
