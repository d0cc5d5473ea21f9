#include "remembered_choices.h"

#include <QSettings>

#include <array>

#include "window_profiles.h"

namespace {

QString key_of(Choice choice) {
  static const std::array<QString, 5> keys = {QStringLiteral("source"), QStringLiteral("target"),
                                              QStringLiteral("style"), QStringLiteral("open_folder"),
                                              QStringLiteral("save_folder")};
  return keys.at(static_cast<std::size_t>(choice));
}

const QString static_key = QStringLiteral("static");
const QString relative_key = QStringLiteral("relative");

// Qt's settings file of the user ("~/.config/Tabvox/tabvox.conf" on Linux).
const QString organisation = QStringLiteral("Tabvox");
const QString application = QStringLiteral("tabvox");

}  // namespace

QString remembered(Choice choice) {
  const QSettings store(organisation, application);
  return store.value(key_of(choice)).toString();
}

void remember(Choice choice, const QString& value) {
  QSettings store(organisation, application);
  store.setValue(key_of(choice), value);
}

// Profiles are stored by key: a user profile's id changes when the profiles file gains one above
// it, its key does not. Ids stored by earlier releases still name their catalogue profiles.
QString profile_key(const Emulator* profile) {
  return profile == nullptr ? QString() : QString::fromStdString(profile->get_key());
}

Emulator* profile_for_key(const QString& key) {
  if (key.isEmpty()) return nullptr;
  return window_profiles().find(key.toStdString());
}

QString style_key(const std::optional<MODE>& mode) {
  if (!mode) return {};
  return *mode == RELATIVE ? relative_key : static_key;
}

std::optional<MODE> style_for_key(const QString& key) {
  if (key == static_key) return STATIC;
  if (key == relative_key) return RELATIVE;
  return std::nullopt;
}
