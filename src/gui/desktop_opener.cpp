/*
 * Sends URLs to the desktop through one replaceable opener; while none is set, or after an empty
 * one, QDesktopServices opens them.
 */
#include "desktop_opener.h"

#include <QDesktopServices>

#include <utility>

namespace {

std::function<bool(const QUrl&)>& opener() {
  static std::function<bool(const QUrl&)> current;
  return current;
}

}  // namespace

bool open_on_desktop(const QUrl& url) { return opener() ? opener()(url) : QDesktopServices::openUrl(url); }

void set_desktop_opener(std::function<bool(const QUrl&)> replacement) { opener() = std::move(replacement); }
