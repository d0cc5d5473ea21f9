#include "table_conversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <string>

#include "conversion_job.h"

namespace {

const QString success_text = QStringLiteral("The file has been converted Successfully\nSaved to: ");

std::string file_name_of(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString shown_path(const QString& path) {
  return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QString not_converted(const QString& load_file, const std::string& cause) {
  return QStringLiteral("Could not convert %1\n%2\nNothing was written.")
      .arg(QDir::toNativeSeparators(load_file), QString::fromStdString(cause));
}

}  // namespace

QString derived_save_path(const QString& load_file) {
  return QFile::decodeName(QByteArray::fromStdString(tabvox::derived_save_path(file_name_of(load_file))));
}

QString convert(Emulator* source, Emulator* target, MODE mode, const QString& load_file, const QString& save_file) {
  std::string saved_to = file_name_of(save_file);
  try {
    const tabvox::Job_result result = tabvox::convert_file(source, target, mode, file_name_of(load_file), saved_to);
    if (!result.saved) return QString::fromStdString(result.message + result.problem);
  } catch (const std::exception& e) {
    return not_converted(load_file, e.what());
  } catch (const std::string& e) {
    return not_converted(load_file, e);
  }
  return success_text + shown_path(QFile::decodeName(QByteArray::fromStdString(saved_to)));
}
