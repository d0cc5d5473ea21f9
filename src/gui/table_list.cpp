/*
 * Reads and writes the input box's text: either one bare path or several quoted ones.
 */
#include "table_list.h"

#include <QRegularExpression>

QStringList tables_in(const QString& text) {
  // Text that does not start with a quote after trimming is one path, returned untrimmed.
  if (!text.trimmed().startsWith(u'"')) return text.isEmpty() ? QStringList() : QStringList{text};
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
  QStringList paths;
  for (const QRegularExpressionMatch& match : quoted.globalMatch(text)) {
    // Empty quotes and repeats are skipped, so "a" "" "a" yields just a.
    if (!match.captured(1).isEmpty() && !paths.contains(match.captured(1))) paths << match.captured(1);
  }
  return paths;
}

QString text_naming(const QStringList& paths) {
  if (paths.size() == 1) return paths.front();
  QStringList quoted;
  for (const QString& path : paths) quoted << u'"' + path + u'"';
  return quoted.join(u' ');
}
