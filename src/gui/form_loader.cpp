/*
 * Reads form and theme files whole, refusing folders, unreadable files and blank files, then
 * builds the form's widgets or checks the style sheet; every failure throws Gui_exception naming
 * the path and the cause.
 */
#include "form_loader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QUiLoader>

namespace {

[[noreturn]] void fail(const std::string& path, const QString& cause) {
  throw Gui_exception(path + ": " + cause.toStdString());
}

QByteArray read_whole(const std::string& path) {
  const QString name = QString::fromStdString(path);
  if (QFileInfo(name).isDir()) fail(path, "is a folder, not a file");
  QFile source(name);
  if (!source.open(QIODevice::ReadOnly)) fail(path, source.errorString());
  QByteArray content = source.readAll();
  // A file holding only whitespace counts as empty, so it fails here rather than inside the
  // loader.
  if (content.trimmed().isEmpty()) fail(path, "the file is empty");
  return content;
}

}  // namespace

QWidget* load_form(const std::string& path, QWidget* parent) {
  QByteArray content = read_whole(path);
  // QUiLoader reads from a device, so the bytes are wrapped in a buffer that lives until the load
  // returns.
  QBuffer buffer(&content);
  buffer.open(QIODevice::ReadOnly);
  QUiLoader loader;
  QWidget* form = loader.load(&buffer, parent);
  if (form == nullptr) fail(path, "not a form: " + loader.errorString());
  return form;
}

QString load_theme(const std::string& path) {
  const QString theme = QString::fromUtf8(read_whole(path));
  if (!theme.contains(QStringLiteral("QMenuBar"))) fail(path, "holds no QMenuBar rule");
  return theme;
}

void throw_missing_widget(const std::string& path, const char* name, const char* type) {
  fail(path, QStringLiteral("no %1 named \"%2\"").arg(QLatin1String(type), QLatin1String(name)));
}
