/*
 * Builds the Emulators menu. Editing finds the user's profiles file, writes a commented one when
 * none exists, and hands the path to the desktop through open_or_tell. Reloading calls
 * reload_profiles with the panel, and a refused file is told in a message box.
 */
#include "profiles_menu.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "message_box.h"
#include "tabvox/profiles_file.h"
#include "window_profiles.h"

namespace {

// The text `--print-profiles` prints: the catalogue's profiles as comments to copy from, and the
// user's own, if any. Empty when it was written, else why not.
QString write_commented_file(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves no half-written profiles file.
  QSaveFile target(path);
  const QByteArray text = QByteArray::fromStdString(tabvox::profiles_file_text(window_profiles().all()));
  // The checks run in order, and the first failure skips the rest: making the folder, opening,
  // writing every byte, then committing.
  if (!QDir().mkpath(folder) || !target.open(QIODevice::WriteOnly) || target.write(text) != text.size() ||
      !target.commit()) {
    return QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), target.errorString());
  }
  return {};
}

void edit_profiles_file(QWidget* window) {
  const QString path = profiles_file_path();
  if (path.isEmpty()) {
    show_message(window, QStringLiteral("There is no place for a profiles file: neither XDG_CONFIG_HOME nor HOME is set."));
    return;
  }
  // An existing file is never overwritten: it is opened as it is.
  if (!QFileInfo::exists(path)) {
    if (const QString problem = write_commented_file(path); !problem.isEmpty()) {
      show_message(window, problem);
      return;
    }
  }
  open_or_tell(window, path, QStringLiteral("The profiles file could not be opened: no editor took it."));
}

}  // namespace

void add_profiles_menu(QMenuBar* menu_bar, const Converter_panel& panel, QWidget* window) {
  QMenu* menu = menu_bar->addMenu(QStringLiteral("&Emulators"));
  QObject::connect(menu->addAction(QStringLiteral("&Edit Profiles File…")), &QAction::triggered, window,
                   [window] { edit_profiles_file(window); });
  // `panel` is captured by value, as a copy of the widget pointers it holds.
  QObject::connect(menu->addAction(QStringLiteral("&Reload Profiles")), &QAction::triggered, window, [panel, window] {
    if (const QString refused = reload_profiles(panel); !refused.isEmpty()) {
      show_message(window, refused_file_text(refused));
    }
  });
}
