#pragma once

#include <QDialog>

#include <memory>

#include "tabvox/outcome.h"

class QCheckBox;
class QComboBox;
class QTableView;
class Report_model;

// The report of one table in a window of its own, which can be resized: the outcome, the warnings
// about the whole table (that it does not fit its source first), then every entry in columns
// with a filter by status, sorted by a click on a column's header or by "Sort by" from the
// keyboard. "Copy" puts the report's text on the clipboard (Ctrl+C in the entries copies the rows
// selected); "Save Report…" writes it as text or JSON, as the command line's --report does. The
// texts are made only when asked for.
class Report_view : public QDialog {
  Q_OBJECT

 public:
  Report_view(QWidget* parent, std::shared_ptr<const tabvox::Outcome> outcome);

 private:
  QWidget* make_heading();
  QWidget* make_table_warnings();
  QWidget* make_filter();
  QWidget* make_entries();
  QWidget* make_buttons();
  void connect_sorting();
  void copy_report();
  void save_report();

  std::shared_ptr<const tabvox::Outcome> outcome;
  Report_model* model;
  QComboBox* filter;
  QComboBox* sort_by;
  QCheckBox* descending;
  QTableView* entries;
  int warnings_height = 0;
};

// Opens the report of `outcome` over `parent`, modal as every box; it deletes itself when closed.
Report_view* show_report(QWidget* parent, std::shared_ptr<const tabvox::Outcome> outcome);
