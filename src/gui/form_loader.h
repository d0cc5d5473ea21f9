#pragma once

#include <string>

#include <QString>
#include <QWidget>

#include "gui_exception.h"

// Builds the widgets of a Qt Designer form file under `parent`; throws Gui_exception when the
// file cannot be read or is not a form.
QWidget* load_form(const std::string& path, QWidget* parent);

// Reads a style sheet that styles the menu bar; throws Gui_exception when it cannot be read or
// holds no QMenuBar rule.
QString load_theme(const std::string& path);

[[noreturn]] void throw_missing_widget(const std::string& path, const char* name, const char* type);

// The widget of `form` with this object name, which must be a T.
template <class T>
T* require_widget(QWidget* form, const char* name, const std::string& path) {
  T* widget = form->findChild<T*>(QString::fromLatin1(name));
  if (widget == nullptr) throw_missing_widget(path, name, T::staticMetaObject.className());
  return widget;
}
