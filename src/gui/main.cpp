// The desktop window: converts a cheat table between two emulator builds of the same console.
#include <QApplication>

#include <iostream>
#include <memory>

#include "command_line.h"
#include "globals.h"
#include "gui_exception.h"
#include "main_window.h"
#include "resource_folder.h"

int main(int argc, char* argv[]) {
  Command_line command_line;
  if (command_line.only_prints(argc, argv)) {
    const QCoreApplication printer(argc, argv);
    command_line.tables_to_open(QCoreApplication::arguments());  // prints and exits
  }
  QApplication application(argc, argv);  // takes Qt's own arguments (-platform, -style) out first
  const QStringList tables = command_line.tables_to_open(QCoreApplication::arguments());
  application.setWindowIcon(application_icon());
  int status = 0;
  try {
    RESOURCE_FOLDER = find_resource_folder();
    const std::unique_ptr<Main_window> window = start_main_window(tables);
    status = application.exec();
  } catch (const Gui_exception& e) {
    std::cout << "GUI Exception: " << e.what() << std::endl;
    status = 1;
  } catch (const std::exception& e) {
    std::cout << e.what() << std::endl;
    status = 1;
  }
  return status;
}
