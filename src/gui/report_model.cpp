/*
 * A Qt table model that shows the entries of a tabvox::Report, one row per entry, in seven
 * columns. The constructor copies each entry's status and builds (entry, warning index) pairs
 * sorted by entry. warned, note_of and count search these pairs instead of every warning.
 * show_rows rebuilds `rows`, the entry indexes that pass the filter, in the chosen sort order.
 * set_filter and sort reset the model around it, and every cell is read through entry_of and
 * record.
 */
#include "report_model.h"

#include <QColor>
#include <QStringList>

#include <algorithm>
#include <set>
#include <string_view>

namespace {

using tabvox::Entry_record;
using tabvox::Entry_status;

QString text_of(const tabvox::Report& report, std::string_view text) {
  // simplified folds runs of whitespace and newlines into single spaces, so a text written over
  // several lines fits one cell.
  return QString::fromStdString(report.in_utf8(text)).simplified();
}

QString texts_of(const tabvox::Report& report, const tabvox::Entry_texts& texts) {
  // For example, address "base+10" with offsets "4" and "8" is shown as "base+10 [4, 8]".
  QString shown = texts.address ? text_of(report, *texts.address) : QStringLiteral("(no address)");
  if (texts.offsets.empty()) return shown;
  QStringList offsets;
  for (std::string_view offset : texts.offsets) offsets << text_of(report, offset);
  return shown + QStringLiteral(" [") + offsets.join(QStringLiteral(", ")) + u']';
}

// Why an entry was left as it was, in words.
QString unchanged_because(std::string_view reason) {
  if (reason == "no-address") return QStringLiteral("it has no address");
  if (reason == "parent-relative") return QStringLiteral("its address is relative to its parent");
  if (reason == "symbol") return QStringLiteral("its address is a symbol of the table");
  // A reason without words of its own is shown as it was given.
  return QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
}

QString status_word(Entry_status status) {
  switch (status) {
    case Entry_status::converted: return QStringLiteral("converted");
    case Entry_status::unchanged: return QStringLiteral("unchanged");
    case Entry_status::failed: return QStringLiteral("failed");
  }
  return {};
}

// Past this length a cell's whole text is also its tooltip.
constexpr qsizetype long_cell = 40;

}  // namespace

Report_model::Report_model(const tabvox::Report& report, QObject* parent)
    : QAbstractTableModel(parent), report(report), by_record(report.binary_version.has_value()) {
  // The statuses are kept apart, so filtering, counting and colouring never need the whole record.
  statuses.reserve(report.entries.size());
  for (const Entry_record& entry : report.entries) statuses.push_back(entry.status);
  for (std::size_t i = 0; i < report.warnings.size(); ++i) {
    if (const std::optional<std::size_t> entry = report.warnings[i].entry) entry_warnings.emplace_back(*entry, i);
  }
  // The sort is stable, so each entry's warnings stay in the report's order, which is the order
  // note_of lists them in.
  std::stable_sort(entry_warnings.begin(), entry_warnings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  show_rows();
}

int Report_model::rowCount(const QModelIndex& parent) const {
  // A flat table: no cell has children.
  return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int Report_model::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : column_count; }

const Entry_record& Report_model::record(std::size_t entry) const {
  // The record is fetched again only for a different entry, so the cells of one row, asked for in
  // turn, share one lookup.
  if (!last_record || last_record->first != entry) last_record.emplace(entry, report.entries[entry]);
  return last_record->second;
}

bool Report_model::warned(std::size_t entry) const {
  // Pairing the entry with warning index 0 finds the entry's first pair, since no index is
  // smaller.
  const auto first = std::lower_bound(entry_warnings.begin(), entry_warnings.end(), std::pair(entry, std::size_t{0}));
  return first != entry_warnings.end() && first->first == entry;
}

QString Report_model::note_of(std::size_t entry) const {
  const Entry_record& shown = record(entry);
  QStringList notes;
  if (shown.status == Entry_status::unchanged) notes << unchanged_because(shown.reason);
  if (shown.status == Entry_status::failed) notes << text_of(report, shown.reason);
  // With pairs (3,0), (3,4), (5,1), entry 3 collects warnings 0 and 4, and the loop stops at
  // (5,1).
  for (auto at = std::lower_bound(entry_warnings.begin(), entry_warnings.end(), std::pair(entry, std::size_t{0}));
       at != entry_warnings.end() && at->first == entry; ++at) {
    notes << QStringLiteral("⚠ ") + QString::fromStdString(report.warnings[at->second].message);
  }
  return notes.join(QStringLiteral("; "));
}

QString Report_model::cell(std::size_t entry, int column) const {
  const Entry_record& shown = record(entry);
  switch (column) {
    case place:
      if (!by_record) return QString::number(shown.line);
      // The cell stays empty when an entry has no record number.
      return shown.record ? QString::number(*shown.record) : QString();
    case description:
      return shown.description ? text_of(report, *shown.description) : QString();
    case status:
      return status_word(shown.status);
    case before:
      return texts_of(report, shown.before);
    case after:
      return shown.after ? texts_of(report, *shown.after) : QString();
    case location:
      return shown.location ? QString::fromStdString(tabvox::location_text(*shown.location)) : QString();
    case note:
      return note_of(entry);
  }
  return {};
}

QVariant Report_model::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::size_t entry = entry_of(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return cell(entry, index.column());
    case Qt::ToolTipRole: {
      const QString text = cell(entry, index.column());
      // A 41-character text gets a tooltip; a 40-character one does not.
      return text.size() > long_cell ? QVariant(text) : QVariant();
    }
    case Qt::ForegroundRole:
      // Failed comes before warned, so a failed entry with warnings is coloured as failed.
      if (statuses[entry] == Entry_status::failed) return QColor(0xa3, 0x3a, 0x2b);
      if (warned(entry)) return QColor(0x8a, 0x5a, 0x00);
      return {};
    case Qt::TextAlignmentRole:
      // Numbers are right-aligned, so their digits line up.
      if (index.column() == place || index.column() == location) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QVariant Report_model::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and every other role are left to the base class.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case place: return by_record ? QStringLiteral("Record") : QStringLiteral("Line");
    case description: return QStringLiteral("Description");
    case status: return QStringLiteral("Status");
    case before: return QStringLiteral("Before");
    case after: return QStringLiteral("After");
    case location: return QStringLiteral("Location");
    case note: return QStringLiteral("Note");
  }
  return {};
}

bool Report_model::shown_by(Filter shown, std::size_t entry) const {
  switch (shown) {
    case Filter::all: return true;
    case Filter::failed: return statuses[entry] == Entry_status::failed;
    case Filter::unchanged: return statuses[entry] == Entry_status::unchanged;
    case Filter::converted: return statuses[entry] == Entry_status::converted;
    case Filter::warned: return warned(entry);
  }
  return false;
}

std::size_t Report_model::count(Filter counted) const {
  if (counted == Filter::warned) {
    // The pairs are sorted by entry, so each new run of an entry counts once. (3,0), (3,4), (5,1)
    // give 2.
    std::size_t entries = 0;
    for (std::size_t i = 0; i < entry_warnings.size(); ++i) {
      if (i == 0 || entry_warnings[i].first != entry_warnings[i - 1].first) ++entries;
    }
    return entries;
  }
  std::size_t entries = 0;
  for (std::size_t entry = 0; entry < statuses.size(); ++entry) entries += shown_by(counted, entry) ? 1 : 0;
  return entries;
}

void Report_model::set_filter(Filter shown) {
  // A reset, because `rows` is rebuilt as a whole. Views drop their selection with it.
  beginResetModel();
  filter = shown;
  show_rows();
  endResetModel();
}

void Report_model::sort(int column, Qt::SortOrder new_order) {
  beginResetModel();
  // The column is kept, so a later set_filter sorts the same way.
  sorted_by = column;
  order = new_order;
  show_rows();
  endResetModel();
}

// Ties keep the document's order whichever way the rows are sorted.
template <class Key>
void sort_rows(std::vector<std::size_t>& rows, std::vector<Key> keys, Qt::SortOrder order) {
  // Positions into `rows` are sorted rather than the rows themselves, because keys[i] belongs to
  // rows[i].
  std::vector<std::size_t> positions(rows.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
  std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
    // Descending swaps the comparison instead of reversing, so the stable sort keeps tied rows in
    // document order both ways.
    return order == Qt::AscendingOrder ? keys[a] < keys[b] : keys[b] < keys[a];
  });
  std::vector<std::size_t> sorted;
  sorted.reserve(rows.size());
  for (std::size_t position : positions) sorted.push_back(rows[position]);
  rows = std::move(sorted);
}

void Report_model::show_rows() {
  rows.clear();
  for (std::size_t entry = 0; entry < statuses.size(); ++entry) {
    if (shown_by(filter, entry)) rows.push_back(entry);
  }
  // The entries come in the document's order, which is that of their lines and records.
  if (sorted_by == place) {
    // Rows are already in document order, so descending is only a reversal.
    if (order == Qt::DescendingOrder) std::reverse(rows.begin(), rows.end());
    return;
  }
  if (sorted_by == status) {
    std::vector<int> ranks;
    ranks.reserve(rows.size());
    for (std::size_t entry : rows) {
      const Entry_status shown = statuses[entry];
      // The ranks are failed 0, warned 1, unchanged 2 and converted 3, so an unchanged entry with
      // a warning ranks 1.
      ranks.push_back(shown == Entry_status::failed ? 0 : warned(entry) ? 1 : shown == Entry_status::unchanged ? 2 : 3);
    }
    return sort_rows(rows, std::move(ranks), order);
  }
  if (sorted_by == location) {
    // Entries without a location after those with one.
    std::vector<std::pair<bool, std::int64_t>> places;
    places.reserve(rows.size());
    for (std::size_t entry : rows) {
      const std::optional<std::int64_t> at = record(entry).location;
      // (false, x) sorts before (true, 0), so entries without a location come last when ascending
      // and first when descending.
      places.emplace_back(!at.has_value(), at.value_or(0));
    }
    return sort_rows(rows, std::move(places), order);
  }
  std::vector<QString> texts;
  texts.reserve(rows.size());
  // Compared case-folded, so case does not change the order. Comparison is by text, so "10" sorts
  // before "9".
  for (std::size_t entry : rows) texts.push_back(cell(entry, sorted_by).toCaseFolded());
  sort_rows(rows, std::move(texts), order);
}

QString Report_model::rows_text(const QModelIndexList& indexes) const {
  std::set<int> chosen;
  // The set drops duplicate rows when several cells of one row are chosen, and orders the rows as
  // the view shows them.
  for (const QModelIndex& index : indexes) chosen.insert(index.row());
  QStringList lines;
  QStringList names;
  for (int column = 0; column < column_count; ++column) names << headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  // The first line holds the column names, tab-separated like the rows under it.
  lines << names.join(u'\t');
  for (int row : chosen) {
    QStringList cells;
    for (int column = 0; column < column_count; ++column) cells << cell(entry_of(row), column);
    lines << cells.join(u'\t');
  }
  // Every line ends with a newline, the last one too.
  return lines.join(u'\n') + u'\n';
}
