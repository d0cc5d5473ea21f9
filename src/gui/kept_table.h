#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "tabvox/chosen_table.h"
#include "tabvox/request.h"

// The table chosen in the window, read once: the line under its box and its conversion work on
// the same table, and choosing another source does not read the file again. It is read anew
// when its path or the file (size, time of change) changes, and for a conversion after one, which
// rewrote it.
class Kept_table {
 public:
  // What the table at `path` looks made for among the window's profiles; none when there is no
  // file there or it cannot be read as a table.
  std::optional<tabvox::Table_detection> detection(const QString& path);

  // The table at `path`, not yet converted, as a request takes it.
  tabvox::Input for_conversion(const QString& path);

  // Drops the table and its detection, which points into a list of profiles that is going away.
  void forget() { table.reset(); }

 private:
  void keep(const QString& path);
  void load(const QString& path);

  struct Stamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const Stamp&) const = default;
  };

  std::optional<tabvox::Chosen_table> table;
  QString path;
  Stamp stamp;
};
