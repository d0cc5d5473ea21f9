#pragma once

#include <functional>

#include <QUrl>

// Hands a folder or a file to the desktop (the file manager, the user's editor); false when
// nothing there could open it. Tests put their own opener in place so that nothing is launched.
bool open_on_desktop(const QUrl& url);

// Replaces how open_on_desktop opens a URL; an empty function puts QDesktopServices back.
void set_desktop_opener(std::function<bool(const QUrl&)> opener);
