// A whole start to the first paint, for compare.sh: "first-paint main" runs
// the program's start-up (toolkit, translations, main window) and prints
// the window's size; "first-paint minimal W H" shows a bare window of that
// size. Each quits once its window has been painted.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main_window.h"
#include "app/program_state.h"
#include "app/translations.h"
#include "platform/qt_user_dialogs.h"

namespace {

// Quits the loop right after the watched window's first paint.
class QuitAfterPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, qApp, &QApplication::quit);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool minimal = argc == 4 && std::strcmp(argv[1], "minimal") == 0;
  if (!minimal && (argc != 2 || std::strcmp(argv[1], "main") != 0)) {
    std::fputs("usage: first-paint main | first-paint minimal WIDTH HEIGHT\n", stderr);
    return 2;
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QuitAfterPaint quitAfterPaint;
  if (minimal) {
    QWidget window;
    window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    window.installEventFilter(&quitAfterPaint);
    window.show();
    return app.exec();
  }
  morvane::installTranslations(app);
  morvane::ProgramState state;
  morvane::QtUserDialogs dialogs;
  morvane::MainWindow window(state, dialogs);
  window.installEventFilter(&quitAfterPaint);
  window.show();
  const int status = app.exec();
  std::printf("%d %d\n", window.width(), window.height());
  return status;
}
