#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "tabvox/outcome.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;

// What became of several tables converted at once, a row each: converted (where to), refused
// (why, offering "Use <profile>" for each profile it fits, and "Convert Anyway"), failed, needs
// nothing, or kept (the user kept the file it would have replaced). Each row opens its report.
class Results_view : public QDialog {
  Q_OBJECT

 public:
  // Converts a table of the list again, from `source` (nullptr: the one chosen) or all the same.
  using Again = std::function<tabvox::Outcome(const tabvox::Outcome& before, Emulator* source, bool force)>;

  Results_view(QWidget* parent, std::vector<tabvox::Outcome> outcomes, bool to_any, Again again);

 private:
  void show_row(int row);
  void show_counts();
  void offer_for_current();
  void open_report();
  void convert_again(Emulator* source, bool force);
  const tabvox::Outcome* current() const;

  std::vector<std::shared_ptr<const tabvox::Outcome>> outcomes;
  bool to_any;
  Again again;
  QLabel* counts;
  QTreeWidget* list;
  QHBoxLayout* offers;  // the current row's "Use <profile>" buttons
  QPushButton* report;
  QPushButton* anyway;
  QPushButton* folder;
};

// Shows the outcomes of several tables over `parent`, modal as every box; it deletes itself when
// closed.
Results_view* show_results(QWidget* parent, std::vector<tabvox::Outcome> outcomes, bool to_any,
                           Results_view::Again again);
