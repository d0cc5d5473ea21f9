/*
 * Lists one row per converted table with its outcome and details. Below the list are the selected
 * row's actions: a Use button for each usable offered profile of a refused table, Convert Anyway
 * when it can be forced, Open Report and Open Folder. Outcomes are held as shared pointers, so a
 * report window opened from a row keeps its outcome after convert_again replaces that row.
 * Changing the selection runs offer_for_current, which rebuilds the action buttons. convert_again
 * passes the current outcome to the again callback and redraws the row, the counts and the
 * buttons.
 */
#include "results_view.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

#include "message_box.h"
#include "profile_label.h"
#include "report_view.h"
#include "table_conversion.h"

namespace {

// Indexes in the order of the header labels set in the constructor.
enum Column { table_column, outcome_column, details_column };

constexpr QSize preferred_size(760, 380);

// The profiles a refused table fits that can convert it for its target: one of another console
// cannot, unless the target is any emulator, which follows the source.
std::vector<Emulator*> usable_offers(const tabvox::Outcome& outcome) {
  std::vector<Emulator*> usable;
  for (Emulator* offer : outcome.offers) {
    // An offer is kept when there is no target, when the target finds console memory, or when it
    // is of the target's console; kept offers keep their order.
    if (outcome.target == nullptr || outcome.target->finds_console_memory() || offer->same_console(*outcome.target)) {
      usable.push_back(offer);
    }
  }
  return usable;
}

}  // namespace

Results_view::Results_view(QWidget* parent, std::vector<tabvox::Outcome> converted, bool to_any, Again again)
    : QDialog(parent), to_any(to_any), again(std::move(again)) {
  setObjectName(QStringLiteral("results_view"));
  setWindowTitle(QStringLiteral("Tabvox"));
  setWindowModality(Qt::ApplicationModal);
  setAttribute(Qt::WA_DeleteOnClose);
  setSizeGripEnabled(true);
  // Each outcome is moved into its own shared const copy, so replacing a row later never changes a
  // report window already open on it.
  for (tabvox::Outcome& outcome : converted) outcomes.push_back(std::make_shared<const tabvox::Outcome>(std::move(outcome)));

  auto* layout = new QVBoxLayout(this);
  counts = new QLabel(this);
  counts->setObjectName(QStringLiteral("counts"));
  layout->addWidget(counts);
  list = new QTreeWidget(this);
  list->setObjectName(QStringLiteral("results"));
  list->setRootIsDecorated(false);
  list->setHeaderLabels({QStringLiteral("Table"), QStringLiteral("Outcome"), QStringLiteral("Details")});
  list->setAllColumnsShowFocus(true);
  list->header()->setStretchLastSection(true);
  // Each item is added before show_row, which looks it up by its row.
  for (std::size_t row = 0; row < outcomes.size(); ++row) {
    list->addTopLevelItem(new QTreeWidgetItem(list));
    show_row(static_cast<int>(row));
  }
  // The table and outcome columns fit their text; details take the rest, since the last section
  // stretches.
  list->resizeColumnToContents(table_column);
  list->resizeColumnToContents(outcome_column);
  layout->addWidget(list, 1);

  auto* actions = new QHBoxLayout;
  offers = new QHBoxLayout;
  actions->addLayout(offers);
  anyway = new QPushButton(QStringLiteral("Convert &Anyway"), this);
  actions->addWidget(anyway);
  actions->addStretch(1);
  layout->addLayout(actions);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  report = buttons->addButton(QStringLiteral("Open &Report"), QDialogButtonBox::ActionRole);
  folder = buttons->addButton(QStringLiteral("Open &Folder"), QDialogButtonBox::ActionRole);
  layout->addWidget(buttons);
  // Enter on a row opens its report; no button takes it from the list.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

  connect(list, &QTreeWidget::currentItemChanged, this, &Results_view::offer_for_current);
  connect(list, &QTreeWidget::itemActivated, this, &Results_view::open_report);
  connect(report, &QPushButton::clicked, this, &Results_view::open_report);
  // No profile, forced.
  connect(anyway, &QPushButton::clicked, this, [this] { convert_again(nullptr, true); });
  connect(folder, &QPushButton::clicked, this, [this] {
    open_or_tell(this, QFileInfo(text_of(current()->output)).absolutePath(),
                 QStringLiteral("The folder could not be opened: no file manager took it."));
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  show_counts();
  // With no outcomes there is no item, current() stays null, and offer_for_current hides Convert
  // Anyway and disables both buttons.
  list->setCurrentItem(list->topLevelItem(0));
  offer_for_current();
  list->setFocus();
  const QSize room = screen() != nullptr ? screen()->availableSize() : preferred_size;
  resize(preferred_size.boundedTo(room));
}

const tabvox::Outcome* Results_view::current() const {
  const int row = list->indexOfTopLevelItem(list->currentItem());
  // A row of -1, when nothing is current, gives null.
  return row < 0 ? nullptr : outcomes[static_cast<std::size_t>(row)].get();
}

void Results_view::show_row(int row) {
  const tabvox::Outcome& outcome = *outcomes[static_cast<std::size_t>(row)];
  const Outcome_words words = outcome_words(outcome, to_any);
  QTreeWidgetItem* item = list->topLevelItem(row);
  const QString input = QDir::toNativeSeparators(text_of(outcome.input));
  item->setText(table_column, QFileInfo(input).fileName());
  item->setToolTip(table_column, input);
  item->setText(outcome_column, words.word);
  QString details = words.line;
  const std::vector<Emulator*> usable = usable_offers(outcome);
  // With two usable offers labelled X and Y, a refused row's details become its line followed by "
  // — Use X, Use Y?".
  if (outcome.status == tabvox::Status::refused && !usable.empty()) {
    QStringList labels;
    for (const Emulator* offer : usable) labels << QStringLiteral("Use %1").arg(short_label(offer));
    details += QStringLiteral(" — ") + labels.join(QStringLiteral(", ")) + u'?';
  }
  item->setText(details_column, details);
  item->setToolTip(details_column, words.text);
}

// "3 tables: 2 converted, 1 refused."
void Results_view::show_counts() {
  // QMap orders by key, so the separate order list keeps first-seen order: outcomes converted,
  // refused, converted give "3 tables: 2 converted, 1 refused."
  QMap<QString, int> by_word;
  QStringList order;
  for (const auto& outcome : outcomes) {
    const QString word = outcome_words(*outcome, to_any).word;
    if (!by_word.contains(word)) order << word;
    ++by_word[word];
  }
  QStringList parts;
  for (const QString& word : order) parts << QStringLiteral("%1 %2").arg(by_word[word]).arg(word);
  counts->setText(QStringLiteral("%1 tables: %2.").arg(outcomes.size()).arg(parts.join(QStringLiteral(", "))));
}

// The current row's own answers: the profiles a refused table fits, converting it anyway, its
// report and its folder.
void Results_view::offer_for_current() {
  // The button clicked may be among them: it goes once its click is done.
  while (QLayoutItem* item = offers->takeAt(0)) {
    // Hiding takes the old buttons off screen at once; deleteLater waits until a clicked button's
    // own signal has returned. delete frees only the layout item.
    item->widget()->hide();
    item->widget()->deleteLater();
    delete item;
  }
  const tabvox::Outcome* outcome = current();
  const bool refused = outcome != nullptr && outcome->status == tabvox::Status::refused;
  if (refused) {
    bool first = true;
    for (Emulator* offer : usable_offers(*outcome)) {
      // Only the first button carries the &U mnemonic, so Alt+U has one target.
      auto* use = new QPushButton(QStringLiteral("%1 %2").arg(first ? QStringLiteral("&Use") : QStringLiteral("Use"),
                                                              short_label(offer)),
                                  this);
      use->setAutoDefault(false);
      connect(use, &QPushButton::clicked, this, [this, offer] { convert_again(offer, false); });
      offers->addWidget(use);
      first = false;
    }
  }
  // Shown only for a refused outcome that can be forced.
  anyway->setVisible(refused && outcome->forceable());
  // A report opens only for a table that was read and has entries.
  report->setEnabled(outcome != nullptr && outcome->read() && !outcome->report.entries.empty());
  folder->setEnabled(outcome != nullptr && outcome->status == tabvox::Status::converted);
}

void Results_view::open_report() {
  // A disabled button also covers no current row, since it is then disabled, so the row below is
  // not negative.
  if (!report->isEnabled()) return;
  const int row = list->indexOfTopLevelItem(list->currentItem());
  show_report(this, outcomes[static_cast<std::size_t>(row)]);
}

void Results_view::convert_again(Emulator* source, bool force) {
  const int row = list->indexOfTopLevelItem(list->currentItem());
  if (row < 0) return;
  auto& kept = outcomes[static_cast<std::size_t>(row)];
  // Only this slot's pointer is replaced; report windows opened before keep the old outcome.
  kept = std::make_shared<const tabvox::Outcome>(again(*kept, source, force));
  show_row(row);
  show_counts();
  // Rebuilds the buttons, which may delete the Use button whose click called this; focus then goes
  // back to the list.
  offer_for_current();
  list->setFocus();
}

// The pointer stays valid only until the user closes the window, which deletes it.
Results_view* show_results(QWidget* parent, std::vector<tabvox::Outcome> outcomes, bool to_any,
                           Results_view::Again again) {
  auto* view = new Results_view(parent, std::move(outcomes), to_any, std::move(again));
  view->show();
  return view;
}
