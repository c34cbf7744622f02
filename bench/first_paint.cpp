// A start to the first paint, for compare.sh: "first-paint main" runs the
// program's start-up (the lines of app/main.cpp: toolkit, translations, the
// Chinese face, the main window), "first-paint text W H" shows a window of
// that size with one line of Chinese text in that face (what any window
// with Chinese text costs: finding and loading the fonts), and
// "first-paint minimal W H" a bare window. Each prints, once its window has
// been painted, the wall clock in microseconds and the window's size, and
// quits: the time from the process's start to that moment is the
// start-up's cost.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/chinese_font.h"
#include "app/main_window.h"
#include "icon/program_state.h"
#include "app/start_up.h"
#include "toolkit/qt_user_dialogs.h"

namespace {

// Right after the watched window's first paint has been done: tells the
// time and quits the loop.
class AfterFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      auto* window = static_cast<QWidget*>(watched);
      QTimer::singleShot(0, qApp, [window] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%lld %d %d\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
                    window->width(), window->height());
        std::fflush(stdout);
        QApplication::quit();
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool sized = argc == 4 && (std::strcmp(argv[1], "minimal") == 0 ||
                                   std::strcmp(argv[1], "text") == 0);
  if (!sized && (argc != 2 || std::strcmp(argv[1], "main") != 0)) {
    std::fputs("usage: first-paint main | first-paint minimal|text WIDTH HEIGHT\n", stderr);
    return 2;
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  AfterFirstPaint afterFirstPaint;
  if (sized) {
    QWidget window;
    window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    if (std::strcmp(argv[1], "text") == 0) {
      morvane::installChineseFont();
      auto* label = new QLabel(QStringLiteral("图像文件预览"), &window);
      label->move(8, 8);
    }
    window.installEventFilter(&afterFirstPaint);
    window.show();
    return app.exec();
  }
  morvane::startUp(app);
  morvane::ProgramState state;
  morvane::QtUserDialogs dialogs;
  morvane::MainWindow window(state, dialogs);
  window.installEventFilter(&afterFirstPaint);
  window.show();
  return app.exec();
}
