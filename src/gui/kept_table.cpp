#include "kept_table.h"

#include <QFileInfo>

#include "tabvox/path_text.h"
#include "window_profiles.h"

namespace {

std::filesystem::path file_path_of(const QString& path) { return tabvox::path_from_text(path.toStdString()); }

}  // namespace

std::optional<tabvox::Table_detection> Kept_table::detection(const QString& path) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  keep(path);
  // A conversion rewrote the addresses the detection reads.
  if (table->converted()) load(path);
  tabvox::Table_detection found = tabvox::detect({file_path_of(path), &*table}, window_profiles());
  if (found.problem) return std::nullopt;
  return found;
}

tabvox::Input Kept_table::for_conversion(const QString& path) {
  keep(path);
  if (table->converted()) load(path);
  return {file_path_of(path), &*table};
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
  table = tabvox::Chosen_table::from_file(file_path_of(path));
  this->path = path;
}
