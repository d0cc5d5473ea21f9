/*
 * Builds the dialog that shows one conversion outcome: a heading with the outcome and its summary,
 * then a vertical splitter holding an optional list of whole-table warnings above a filter and
 * sort row and the entries table, then Close, Copy and Save buttons. The dialog holds the outcome
 * through a shared pointer and hands its report to a Report_model it parents. The entries table,
 * the filter and sort controls and the Ctrl+C filter all work on that model. The constructor's
 * order matters: make_filter and make_entries create sort_by, descending and entries before
 * connect_sorting wires them, and make_table_warnings sets warnings_height before the splitter is
 * sized.
 */
#include "report_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

#include "message_box.h"
#include "report_model.h"
#include "table_conversion.h"
#include "tabvox/path_text.h"
#include "tabvox/report_json.h"
#include "tabvox/report_text.h"

namespace {

using Filter = Report_model::Filter;

// The dialog's size when the screen has room for it; its height is also the entries' first share
// of the splitter.
constexpr QSize preferred_size(860, 540);
// Caps the warnings counted into the warnings pane's first height: with 12 whole-table warnings
// the pane opens with room for 5 warnings of two lines each, and the rest scroll.
constexpr int most_warning_rows = 5;

// save_report compares the chosen filter against these exact strings, so they must stay the same
// ones passed to setNameFilters.
const QString text_filter = QStringLiteral("Text report (*.txt)");
const QString json_filter = QStringLiteral("JSON report (*.json)");

// The report as `tabvox-convert --report` writes it.
QByteArray report_document(const tabvox::Outcome& outcome, bool json) {
  // The text form is the report alone. The JSON form is a list of one item: the input's path, the
  // output's absolute path (only when the outcome was read and has an output), a false flag and
  // the outcome. It ends with a newline.
  if (!json) return QByteArray::fromStdString(tabvox::report_text(outcome.report));
  const std::optional<std::string> output =
      outcome.read() && !outcome.output.empty()
          ? std::optional(QFileInfo(text_of(outcome.output)).absoluteFilePath().toStdString())
          : std::nullopt;
  return QByteArray::fromStdString(tabvox::json_report({{tabvox::path_text(outcome.input), output, false, outcome}}) + '\n');
}

// Returns an empty string on success, else a message to show. QSaveFile replaces the target only
// on commit, so a failed open, a short write or a failed commit leaves any existing file as it
// was.
QString write_whole(const QString& path, const QByteArray& content) {
  QSaveFile target(path);
  if (target.open(QIODevice::WriteOnly) && target.write(content) == content.size() && target.commit()) return {};
  return QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), target.errorString());
}

// Ctrl+C in the entries copies the rows selected, not only the cell with the focus.
class Copy_rows : public QObject {
 public:
  // Parented to the view, so it is deleted with it; the model pointer is only read when a copy
  // happens.
  Copy_rows(QTableView* view, Report_model* model) : QObject(view), view(view), model(model) {
    view->installEventFilter(this);
  }

 protected:
  // Accepting ShortcutOverride keeps the key from being taken as a shortcut, so it arrives as a
  // KeyPress. Returning true for both events keeps the view's own copy, which takes only the
  // current cell, from running. The copy happens only on KeyPress, and with no selection the key
  // is still swallowed and nothing is copied.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool copy = (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
                      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy);
    if (watched != view || !copy) return QObject::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress && view->selectionModel()->hasSelection()) {
      QGuiApplication::clipboard()->setText(model->rows_text(view->selectionModel()->selectedIndexes()));
    }
    return true;
  }

 private:
  QTableView* view;
  Report_model* model;
};

// For example, name "Failed" and count 3 give "Failed (3)".
QString filter_item(const QString& name, std::size_t count) { return QStringLiteral("%1 (%2)").arg(name).arg(count); }

}  // namespace

Report_view::Report_view(QWidget* parent, std::shared_ptr<const tabvox::Outcome> shown)
    : QDialog(parent), outcome(std::move(shown)), model(new Report_model(outcome->report, this)) {
  setObjectName(QStringLiteral("report_view"));
  setWindowTitle(QStringLiteral("Report — %1").arg(QFileInfo(text_of(outcome->input)).fileName()));
  setWindowModality(Qt::ApplicationModal);
  // The dialog frees itself, with its model, when closed; callers must not use the pointer after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(make_heading());
  // The warnings and the entries share the height as the user likes.
  auto* split = new QSplitter(Qt::Vertical, this);
  split->setChildrenCollapsible(false);
  // A null result leaves the warnings pane out, so the splitter may hold only the listing.
  if (QWidget* warnings = make_table_warnings()) split->addWidget(warnings);
  auto* listing = new QWidget(split);
  auto* listing_layout = new QVBoxLayout(listing);
  listing_layout->setContentsMargins(0, 0, 0, 0);
  listing_layout->addWidget(make_filter());
  listing_layout->addWidget(make_entries(), 1);
  // Must follow make_filter and make_entries, which create the sort_by, descending and entries
  // widgets it connects.
  connect_sorting();
  split->addWidget(listing);
  split->setStretchFactor(split->count() - 1, 1);
  // Only with a warnings pane, whose height make_table_warnings computed; the listing gets the
  // preferred height.
  if (split->count() > 1) split->setSizes({warnings_height, preferred_size.height()});
  layout->addWidget(split, 1);
  layout->addWidget(make_buttons());
  // screen() can be null; the preferred size is then used as is.
  const QSize room = screen() != nullptr ? screen()->availableSize() : preferred_size;
  resize(preferred_size.boundedTo(room));
  entries->setFocus();
}

// The outcome, then the warnings about the whole table, the most important first.
QWidget* Report_view::make_heading() {
  auto* heading = new QWidget(this);
  auto* layout = new QVBoxLayout(heading);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* name = new QLabel(shown_path(outcome->input), heading);
  name->setStyleSheet(QStringLiteral("font-weight: bold;"));
  name->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(name);
  const Outcome_words words = outcome_words(*outcome, false);
  QString told = words.line;
  // Any status other than converted gets the outcome word capitalised in front of the line, then
  // the report's summary on its own line: word "refused" gives "Refused: " followed by the line.
  if (outcome->status != tabvox::Status::converted) {
    told = words.word.left(1).toUpper() + words.word.mid(1) + QStringLiteral(": ") + told + u'\n' +
           QString::fromStdString(tabvox::summary_text(outcome->report));
  }
  // The format change is appended only when the report gives a non-empty text.
  if (const std::string change = tabvox::format_change_text(outcome->report); !change.empty()) {
    told += u'\n' + QString::fromStdString(change);
  }
  auto* outcome_line = new QLabel(told, heading);
  outcome_line->setObjectName(QStringLiteral("outcome"));
  outcome_line->setWordWrap(true);
  outcome_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(outcome_line);

  return heading;
}

// The warnings about the whole table, the most important first; none when there are none.
QWidget* Report_view::make_table_warnings() {
  QStringList whole_table;
  // Only warnings with no entry are about the whole table; they keep the order
  // warnings_by_importance gives.
  for (const tabvox::Warning* warning : warnings_by_importance(outcome->report)) {
    if (!warning->entry) whole_table << QStringLiteral("⚠ ") + warning_line(*warning);
  }
  if (whole_table.isEmpty()) return nullptr;
  auto* part = new QWidget(this);
  auto* layout = new QVBoxLayout(part);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(QStringLiteral("&Warnings about the whole table:"), part);
  auto* list = new QListWidget(part);
  list->setObjectName(QStringLiteral("table_warnings"));
  list->setWordWrap(true);
  list->addItems(whole_table);
  // At least one two-line warning stays in view, since the splitter may not collapse its children.
  list->setMinimumHeight(list->fontMetrics().lineSpacing() * 2 + 2 * list->frameWidth());
  title->setBuddy(list);
  layout->addWidget(title);
  layout->addWidget(list, 1);
  // Room for a few warnings of two lines each; the splitter gives more.
  warnings_height = title->sizeHint().height() + layout->spacing() + 2 * list->frameWidth() + 8 +
                    list->fontMetrics().lineSpacing() * 2 * std::min<int>(most_warning_rows, int(whole_table.size()));
  // warnings_height, set just above, is read only by the constructor's splitter sizes. For
  // example, a title 20 high, spacing 6, frames of 1, the extra 8 and three warnings at line
  // spacing 16 give 20+6+2+8+16×2×3 = 132 pixels.
  return part;
}

QWidget* Report_view::make_filter() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("S&how:"), row);
  filter = new QComboBox(row);
  filter->setObjectName(QStringLiteral("filter"));
  const std::pair<QString, Filter> kinds[] = {{QStringLiteral("All entries"), Filter::all},
                                              {QStringLiteral("Failed"), Filter::failed},
                                              {QStringLiteral("Unchanged"), Filter::unchanged},
                                              {QStringLiteral("Converted"), Filter::converted},
                                              {QStringLiteral("With warnings"), Filter::warned}};
  // Each item stores its Filter as an int, which the lambda below converts back. The counts in the
  // labels are taken once, here, and are not refreshed.
  for (const auto& [name, kind] : kinds) filter->addItem(filter_item(name, model->count(kind)), int(kind));
  label->setBuddy(filter);
  connect(filter, &QComboBox::currentIndexChanged, this,
          [this] { model->set_filter(static_cast<Filter>(filter->currentData().toInt())); });
  layout->addWidget(label);
  layout->addWidget(filter);
  // The header sorts with the mouse; these with the keyboard.
  auto* sort_label = new QLabel(QStringLiteral("Sort &by:"), row);
  sort_by = new QComboBox(row);
  sort_by->setObjectName(QStringLiteral("sort_by"));
  // The items follow column order, so a combo index equals a column number; connect_sorting relies
  // on that in both directions.
  for (int column = 0; column < Report_model::column_count; ++column) {
    sort_by->addItem(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  }
  sort_label->setBuddy(sort_by);
  descending = new QCheckBox(QStringLiteral("&Descending"), row);
  layout->addSpacing(12);
  layout->addWidget(sort_label);
  layout->addWidget(sort_by);
  layout->addWidget(descending);
  layout->addStretch(1);
  return row;
}

// The sort chosen above the entries and the one their header shows are the same.
void Report_view::connect_sorting() {
  // sortByColumn sorts the model and moves the header's indicator, and the header's
  // sortIndicatorChanged then updates the two controls below.
  const auto sort = [this] {
    entries->sortByColumn(sort_by->currentIndex(), descending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
  };
  connect(sort_by, &QComboBox::currentIndexChanged, this, sort);
  connect(descending, &QCheckBox::toggled, this, sort);
  connect(entries->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
    // Without the blockers, a header click to column 2 descending would make setCurrentIndex(2)
    // fire a sort while descending is still unchecked. That sort would go ascending and flip the
    // header back.
    const QSignalBlocker quiet_column(sort_by);
    const QSignalBlocker quiet_order(descending);
    sort_by->setCurrentIndex(column);
    descending->setChecked(order == Qt::DescendingOrder);
  });
}

// Rows of one height and columns of set widths: a view that measured its contents would read
// every entry of a large table.
QWidget* Report_view::make_entries() {
  entries = new QTableView(this);
  entries->setObjectName(QStringLiteral("entries"));
  entries->setModel(model);
  entries->setSelectionBehavior(QAbstractItemView::SelectRows);
  entries->setAlternatingRowColors(true);
  entries->setWordWrap(false);
  entries->setTextElideMode(Qt::ElideRight);
  entries->verticalHeader()->hide();
  // With fixed rows of font height plus 6, the view never asks the model for contents to measure
  // them.
  entries->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  entries->verticalHeader()->setDefaultSectionSize(entries->fontMetrics().height() + 6);
  QHeaderView* columns = entries->horizontalHeader();
  columns->setStretchLastSection(true);
  // Each as wide as a long value of its own, with room for the sort indicator.
  const std::pair<int, const char*> widths[] = {
      {Report_model::place, "Record"},    {Report_model::description, "Play time (frames)"},
      {Report_model::status, "unchanged"}, {Report_model::before, "\"ePSXe.exe\"+A8C0F0"},
      {Report_model::after, "RAM [8A884]"},  {Report_model::location, "Location"}};
  for (const auto& [column, sample] : widths) {
    // Each width is the sample's text advance plus 24 for the sort indicator; the note column,
    // last, stretches instead.
    columns->resizeSection(column, entries->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)) + 24);
  }
  entries->setSortingEnabled(true);
  // Starts at place ascending, which matches sort_by's first item and the unchecked Descending
  // box; connect_sorting is not yet wired, so nothing echoes back.
  entries->sortByColumn(Report_model::place, Qt::AscendingOrder);
  // Parented to the entries table and deleted with it, so no pointer to it is kept.
  new Copy_rows(entries, model);
  return entries;
}

QWidget* Report_view::make_buttons() {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
  QPushButton* save = buttons->addButton(QStringLiteral("&Save Report…"), QDialogButtonBox::ActionRole);
  // No button becomes the default, so Enter in the table or the combos does not press Copy or
  // Save.
  for (QAbstractButton* button : buttons->buttons()) static_cast<QPushButton*>(button)->setAutoDefault(false);
  connect(copy, &QPushButton::clicked, this, &Report_view::copy_report);
  connect(save, &QPushButton::clicked, this, &Report_view::save_report);
  // Close and Escape both arrive through rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  return buttons;
}

void Report_view::copy_report() {
  // Copies the whole report as text, the same as the text saved, whatever the filter, sort or
  // selection.
  QGuiApplication::clipboard()->setText(QString::fromStdString(tabvox::report_text(outcome->report)));
}

// Beside the table, named after it; the form follows the name's extension, else the filter chosen.
void Report_view::save_report() {
  // show() rather than exec(): the dialog deletes itself on close, and the work happens in the
  // lambdas when a file is chosen.
  auto* dialog = new QFileDialog(this, QStringLiteral("Save Report"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::DontConfirmOverwrite);  // asked below, in the window's words
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setNameFilters({text_filter, json_filter});
  // Matches the suggested name's extension; filterSelected switches it when the user picks the
  // JSON filter.
  dialog->setDefaultSuffix(QStringLiteral("txt"));
  const QFileInfo input(text_of(outcome->input));
  dialog->setDirectory(input.absolutePath());
  // An input "a.b.CT" gives "a.b_report.txt" in the input's folder, since completeBaseName drops
  // only the last suffix.
  dialog->selectFile(input.completeBaseName() + QStringLiteral("_report.txt"));
  connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& chosen) {
    dialog->setDefaultSuffix(chosen == json_filter ? QStringLiteral("json") : QStringLiteral("txt"));
  });
  connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The extension, in any case, decides first: "r.JSON" is saved as JSON and "r.txt" as text.
    // For any other extension the filter decides, so "r.log" is JSON under the JSON filter and
    // text otherwise.
    const bool json = suffix == QLatin1String("json") || (suffix != QLatin1String("txt") && dialog->selectedNameFilter() == json_filter);
    // Declining to replace an existing file writes nothing.
    if (QFileInfo(path).isFile() && !confirm_replace(this, path, false)) return;
    if (const QString problem = write_whole(path, report_document(*outcome, json)); !problem.isEmpty()) {
      show_message(this, problem);
    }
  });
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
}

// The pointer stays valid only until the user closes the window.
Report_view* show_report(QWidget* parent, std::shared_ptr<const tabvox::Outcome> outcome) {
  auto* view = new Report_view(parent, std::move(outcome));
  view->show();
  return view;
}
