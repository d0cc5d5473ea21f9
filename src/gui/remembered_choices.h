#pragma once

#include <optional>

#include <QString>

#include "tabvox/emulator.h"

// What the window remembers between runs, and nothing else: the last source, target and output
// style, and the folders the two file dialogs were last used in.
enum class Choice { source, target, style, open_folder, save_folder };

QString remembered(Choice choice);
void remember(Choice choice, const QString& value);

// How a profile is stored, and the profile a stored text names (nullptr when none does any more).
QString profile_key(const Emulator* profile);
Emulator* profile_for_key(const QString& key);

// How an output style is stored; an empty text for none.
QString style_key(const std::optional<MODE>& mode);
std::optional<MODE> style_for_key(const QString& key);
