#pragma once

#include <QString>
#include <QStringList>

// The input box holds one path as it is, or several each in double quotes, as the open dialog
// writes them: "a.ct" "b.ct".

// The paths the box's text names; none for an empty text.
QStringList tables_in(const QString& text);

// The text that names `paths`: a single path as it is, several quoted.
QString text_naming(const QStringList& paths);
