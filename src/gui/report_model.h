#pragma once

#include <QAbstractTableModel>
#include <QModelIndexList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tabvox/conversion_report.h"

// The entries of a report as a table view shows them, one row per entry. A row's texts are made
// when the view asks for them, so a table of 200,000 entries opens about as fast as one of ten;
// the rows can be narrowed to one kind and sorted by any column.
class Report_model : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { place, description, status, before, after, location, note, column_count };
  enum class Filter { all, failed, unchanged, converted, warned };

  explicit Report_model(const tabvox::Report& report, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Failed entries sort first by status, then those with warnings, the unchanged and the converted.
  void sort(int column, Qt::SortOrder order) override;

  void set_filter(Filter filter);
  // How many entries the filter shows.
  std::size_t count(Filter filter) const;

  // The entry a row shows, as its index in the report.
  std::size_t entry_of(int row) const { return rows[static_cast<std::size_t>(row)]; }
  // The rows' cells as lines of tab-separated columns, under a line of the column names.
  QString rows_text(const QModelIndexList& rows) const;

 private:
  const tabvox::Entry_record& record(std::size_t entry) const;
  bool warned(std::size_t entry) const;
  bool shown_by(Filter filter, std::size_t entry) const;
  QString cell(std::size_t entry, int column) const;
  QString note_of(std::size_t entry) const;
  void show_rows();

  tabvox::Report report;
  bool by_record;  // an old binary table: its entries go by record, not by line
  std::vector<tabvox::Entry_status> statuses;  // of every entry
  std::vector<std::pair<std::size_t, std::size_t>> entry_warnings;  // (entry, warning), by entry
  std::vector<std::size_t> rows;  // the entries shown, in the order shown
  Filter filter = Filter::all;
  int sorted_by = place;
  Qt::SortOrder order = Qt::AscendingOrder;
  // A record is made anew for every access; a view asks for the cells of a row one after another.
  mutable std::optional<std::pair<std::size_t, tabvox::Entry_record>> last_record;
};
