/*
 * Returns the first of three resource folders that exists, trying the working directory, the
 * executable's directory and the build-time data directory, in that order.
 */
#include "resource_folder.h"

#include <QCoreApplication>
#include <QDir>

#include <array>

std::string find_resource_folder() {
  const std::array<QString, 3> candidates = {
      QStringLiteral("resources/"),
      QCoreApplication::applicationDirPath() + QStringLiteral("/resources/"),
      QStringLiteral(TABVOX_DATA_DIR "/resources/"),
  };
  for (const QString& folder : candidates) {
    if (QDir(folder).exists()) return folder.toStdString();
  }
  return candidates.front().toStdString();
}
