#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

#include "tabvox/chosen_table.h"
#include "tabvox/request.h"

// A table chosen in the window, read once: the line under its box and its conversion work on
// the same table, and choosing another source does not read the file again. It is read anew
// when its path or the file (size, time of change) changes, and for a conversion after one, which
// rewrote it.
class Kept_table {
 public:
  // What the table at `path` looks made for among the window's profiles, or why it cannot be
  // read (no file there, a folder, not a cheat table), in the words a conversion would use.
  tabvox::Table_detection detection(const QString& path);

  // The table at `path`, not yet converted, as a request takes it.
  tabvox::Input for_conversion(const QString& path);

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

// The tables chosen now, one kept for each path.
class Kept_tables {
 public:
  Kept_table& at(const QString& path) { return tables[path]; }
  // Lets go of the tables no longer chosen.
  void keep_only(const QStringList& paths);
  // Drops every table and its detection, which points into a list of profiles that is going away.
  void forget() { tables.clear(); }

 private:
  std::map<QString, Kept_table> tables;
};
