#include "desktop_opener.h"

#include <QDesktopServices>

#include <utility>

namespace {

std::function<void(const QUrl&)>& opener() {
  static std::function<void(const QUrl&)> current;
  return current;
}

}  // namespace

void open_on_desktop(const QUrl& url) {
  if (opener()) {
    opener()(url);
  } else {
    QDesktopServices::openUrl(url);
  }
}

void set_desktop_opener(std::function<void(const QUrl&)> replacement) { opener() = std::move(replacement); }
