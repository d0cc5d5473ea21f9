/*
 * Keeps each chosen table read once and reads it again when its path, size or change time differs,
 * or after a conversion rewrote it; detection and conversion both pass through keep first.
 */
#include "kept_table.h"

#include <QFileInfo>

#include "table_conversion.h"
#include "window_profiles.h"

tabvox::Table_detection Kept_table::detection(const QString& path) {
  keep(path);
  // A conversion rewrote the addresses the detection reads.
  if (table->converted()) load(path);
  return tabvox::detect({file_path_of(path), &*table}, window_profiles());
}

tabvox::Input Kept_table::for_conversion(const QString& path) {
  keep(path);
  if (table->converted()) load(path);
  return {file_path_of(path), &*table};
}

void Kept_table::keep(const QString& path) {
  const QFileInfo file(path);
  // A missing file gets size -1, so the file appearing later changes the stamp and forces a read.
  const Stamp now{file.exists() ? file.size() : -1, file.lastModified()};
  if (!table || path != this->path || now != stamp) {
    load(path);
    stamp = now;
  }
}

void Kept_table::load(const QString& path) {
  table = tabvox::Chosen_table::from_file(file_path_of(path));
  this->path = path;
}

void Kept_tables::keep_only(const QStringList& paths) {
  std::erase_if(tables, [&paths](const auto& kept) { return !paths.contains(kept.first); });
}
