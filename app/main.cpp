// Start-up: the toolkit, the program state, the main window, the event loop.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "app/main_window.h"
#include "icon/program_state.h"
#include "app/start_up.h"
#include "toolkit/qt_user_dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  morvane::startUp(app);

  // Declared first, so it is released last, after every window: this is
  // the clean-up of the program state.
  morvane::ProgramState state;
  morvane::QtUserDialogs dialogs;
  morvane::MainWindow window(state, dialogs);
  window.show();
  // "Open with" and `morvane FILE`: once the window is up, so that a
  // refusal's message box stands over it.
  QStringList files;
  for (const QString& argument : app.arguments().mid(1)) files << QFileInfo(argument).absoluteFilePath();
  QTimer::singleShot(0, &window, [&window, files] { window.openFiles(files); });

  // Closing the main window, the last one (the others are modal), ends the
  // loop; the run then ends with 0 whatever the loop returned.
  app.exec();
  return 0;
}
