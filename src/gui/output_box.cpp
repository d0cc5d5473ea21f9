#include "output_box.h"

#include <QFileInfo>

#include "table_conversion.h"
#include "table_list.h"

namespace {

// The input "filename_save" was given for; none while no input was chosen since.
const char* const named_for = "named_for";

}  // namespace

void note_output_named(const Converter_panel& panel) {
  panel.filename_save->setProperty(named_for, panel.filename_load->text());
}

void follow_input(const Converter_panel& panel) {
  QLineEdit* save = panel.filename_save;
  const QString input = panel.filename_load->text();
  const QStringList tables = tables_in(input);
  const bool several = tables.size() > 1;
  save->setEnabled(!several);
  panel.browse_2->setEnabled(!several);
  if (several) {
    save->setPlaceholderText(QStringLiteral("Each beside its table, as <name>_converted.ct"));
  } else if (tables.isEmpty()) {
    save->setPlaceholderText(QStringLiteral("Beside the input when left empty"));
  } else {
    save->setPlaceholderText(
        QStringLiteral("Beside it, as %1").arg(QFileInfo(derived_save_path(tables.front())).fileName()));
  }
  if (save->text().isEmpty()) return;
  const QString owner = save->property(named_for).toString();
  // A name given before any input was chosen is this input's.
  if (owner.isEmpty() && !several) return note_output_named(panel);
  if (owner != input || several) {
    save->clear();
    save->setProperty(named_for, QVariant());
  }
}
