// The windows in-process, under the offscreen platform: a huge photo
// dropped until the preview box shows it, "转　　换" in the two-size format
// until both previews are drawn, after a huge PNG was dropped and from two
// huge PNGs, the editor's grid and a stroke across it, and the main
// window's first paint against a bare window of its size.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <functional>

#include "app/main_window.h"
#include "main_window_controls.h"
#include "bench/bench_pictures.h"
#include "editor/editor_window.h"
#include "editor/grid.h"
#include "editor/painting.h"
#include "toolkit/user_dialogs.h"

namespace morvane::bench {
namespace {

// No dialog is ever shown here.
class NoDialogs : public UserDialogs {
 public:
  int messageBox(const QString&, int, const QString&) override { return 0; }
  bool showFileDialog(FileDialog&) override { return false; }
  bool chooseColour(Colour*) override { return false; }
};

struct Window {
  ProgramState state;
  NoDialogs dialogs;
  MainWindow window{state, dialogs};
  testing::MainControls ui{window};
  Window() {
    window.show();
    QApplication::processEvents();
  }
};

void dropFile(QWidget* target, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &dropped);
}

void dropPhoto(benchmark::State& state) {
  Window w;
  const QString path = QString::fromStdString(picturePath("photo.jpg"));
  for (auto _ : state) {
    dropFile(w.ui.图片框1, path);
    w.ui.图片框1->repaint();
  }
  if (w.ui.图片框1->picture().empty()) state.SkipWithError("the photo did not arrive");
}

// "转　　换" until the previews are drawn, each round.
void convertUntilDrawn(benchmark::State& state, Window& w) {
  for (auto _ : state) {
    w.ui.转换->click();
    w.ui.图标画板1->repaint();
    w.ui.图标画板2->repaint();
  }
  if (w.state.outputIcon.empty()) state.SkipWithError("nothing converted");
}

// Pictures put in as they are (not dropped) are decoded by 转换 alone;
// the preview box decodes its own when it is next painted, which is done
// here, before the clock starts, as the event loop would have done it
// before any click could come.
void putIn(Window& w, const char* first, const char* second = nullptr) {
  w.ui.图片框1->setPicture(pictureBytes(first));
  if (second) w.ui.位图画板2->setBackgroundPicture(pictureBytes(second));
  w.window.repaint();
}

// The two-size format from two pictures put in as they are, each decoded
// at its icon size (the same bytes twice together).
void convertBothFrom(benchmark::State& state, const char* first, const char* second) {
  Window w;
  w.ui.单选框3->setChecked(true);
  putIn(w, first, second);
  convertUntilDrawn(state, w);
}

// One picture put in as it is, in the 16x16 format (range 16) or the 32x32
// one (range 32): the two of convertTwoPngs one after the other are
// 16 from photo_rgb.png and 32 from second.png.
void convertOneFrom(benchmark::State& state, const char* picture) {
  Window w;
  (state.range(0) == 16 ? w.ui.单选框1 : w.ui.单选框2)->setChecked(true);
  putIn(w, picture);
  convertUntilDrawn(state, w);
}

void convertPhotoBoth(benchmark::State& state) { convertBothFrom(state, "photo.jpg", "photo.jpg"); }

// "转　　换" after a 24 MP PNG was dropped, which decoded it for the box and
// the icon sizes at once: the 32x32 format (range 32), and the two-size
// format with the same picture as second (range 0).
void convertAfterDrop(benchmark::State& state) {
  Window w;
  auto& ui = w.ui;
  const bool both = state.range(0) == 0;
  (both ? ui.单选框3 : ui.单选框2)->setChecked(true);
  dropFile(ui.图片框1, QString::fromStdString(picturePath("photo_rgb.png")));
  if (both) ui.位图画板2->setBackgroundPicture(ui.图片框1->picture());
  convertUntilDrawn(state, w);
}

// Two 24 MP PNGs, decoded side by side.
void convertTwoPngs(benchmark::State& state) { convertBothFrom(state, "photo_rgb.png", "second.png"); }

// Opens the editor from 编辑 over a two-size conversion of the 120x120
// photo and runs `work` on it while it is open.
void withEditor(const std::function<void(EditorWindow&)>& work) {
  Window w;
  auto& ui = w.ui;
  ui.单选框3->setChecked(true);
  ui.图片框1->setPicture(pictureBytes("small.jpg"));
  ui.位图画板2->setBackgroundPicture(pictureBytes("small.jpg"));
  ui.转换->click();
  QTimer::singleShot(0, [&] {
    if (auto* editor = qobject_cast<EditorWindow*>(QApplication::activeModalWidget())) {
      work(*editor);
      editor->close();
    }
  });
  ui.编辑->click();
}

void gridOf(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  withEditor([&](EditorWindow& editor) {
    for (auto _ : state) {
      drawGrid(*editor.ui.画板1, editor.state, size);
      editor.ui.画板1->repaint();
    }
  });
}

// A press at the top-left cell, a move over every pixel of the diagonal,
// the release.
void strokeAcrossGrid(benchmark::State& state) {
  withEditor([&](EditorWindow& editor) {
    for (auto _ : state) {
      gridPressed(editor, 0, 0);
      for (int i = 1; i < gridSide; ++i) gridMoved(editor, i, i);
      gridReleased(editor);
      editor.ui.画板1->repaint();
    }
  });
}

void firstPaintMain(benchmark::State& state) {
  for (auto _ : state) {
    Window w;
    w.window.repaint();
  }
}

void firstPaintMinimal(benchmark::State& state) {
  QSize size;
  {
    Window w;
    size = w.window.size();
  }
  for (auto _ : state) {
    QWidget window;
    window.resize(size);
    window.show();
    QApplication::processEvents();
    window.repaint();
  }
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("window/dropPhoto6000x4000", dropPhoto)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("window/convertBothPhoto6000x4000", convertPhotoBoth)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("window/convertAfterDroppingPng6000x4000", convertAfterDrop)
      ->Arg(32)
      ->Arg(0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("window/convertTwoPngs6000x4000", convertTwoPngs)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("window/convertOnePng6000x4000/photo_rgb.png", convertOneFrom,
                               "photo_rgb.png")
      ->Arg(16)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("window/convertOnePng6000x4000/second.png", convertOneFrom, "second.png")
      ->Arg(32)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/drawGrid", gridOf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/strokeAcrossGrid", strokeAcrossGrid)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("window/firstPaint/main", firstPaintMain)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("window/firstPaint/minimal", firstPaintMinimal)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace morvane::bench
