#include "kept_table.h"

#include <QFileInfo>

#include "tabvox/path_text.h"
#include "window_profiles.h"

namespace {

tabvox::Loaded_table read(const QString& path) {
  return tabvox::Loaded_table::from_file(tabvox::path_from_text(path.toStdString()));
}

}  // namespace

const tabvox::Detection* Kept_table::detection(const QString& path) {
  if (!QFileInfo(path).isFile()) return nullptr;
  keep(path);
  if (!table->loaded()) return nullptr;
  // A converted table had its detection worked out first, by for_conversion.
  if (table->converted() && table->known_detection()) return &*table->known_detection();
  if (table->converted()) load(path);
  return &table->detection(detection_candidates());
}

tabvox::Loaded_table& Kept_table::for_conversion(const QString& path) {
  keep(path);
  if (table->converted()) load(path);
  if (table->loaded()) table->detection(detection_candidates());
  return *table;
}

void Kept_table::keep(const QString& path) {
  const QFileInfo file(path);
  const Stamp now{file.size(), file.lastModified()};
  if (!table || path != this->path || now != stamp) {
    load(path);
    stamp = now;
  }
}

void Kept_table::load(const QString& path) {
  table = read(path);
  this->path = path;
}
