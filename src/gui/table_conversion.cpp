#include "table_conversion.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <string>

#include "conversion_job.h"
#include "path_text.h"

namespace {

const QString success_text = QStringLiteral("The file has been converted Successfully\nSaved to: ");

std::filesystem::path file_path_of(const QString& path) { return tabvox::path_from_text(path.toStdString()); }

QString text_of(const std::filesystem::path& path) { return QString::fromStdString(tabvox::path_text(path)); }

QString shown_path(const QString& path) {
  return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QString not_converted(const QString& load_file, const std::string& cause) {
  return QStringLiteral("Could not convert %1\n%2\nNothing was written.")
      .arg(QDir::toNativeSeparators(load_file), QString::fromStdString(cause));
}

}  // namespace

QString derived_save_path(const QString& load_file) {
  return text_of(tabvox::derived_save_path(file_path_of(load_file)));
}

QString convert(Emulator* source, Emulator* target, MODE mode, const QString& load_file, const QString& save_file) {
  std::filesystem::path saved_to = file_path_of(save_file);
  try {
    const tabvox::Job_result result = tabvox::convert_file(source, target, mode, file_path_of(load_file), saved_to);
    if (!result.saved) return QString::fromStdString(result.message + result.problem);
  } catch (const std::exception& e) {
    return not_converted(load_file, e.what());
  } catch (const std::string& e) {
    return not_converted(load_file, e);
  }
  return success_text + shown_path(text_of(saved_to));
}
