#pragma once
// Shared by the editor tests: a main window that has converted two pattern
// pictures the way a user does (picture in the preview box, format button,
// 转换), the editor opened from 编辑, and grid positions.

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "main_window_controls.h"
#include "editor/editor_window.h"
#include "core/files.h"
#include "toolkit/qt_colour.h"
#include "scripted_dialogs.h"

namespace morvane::testing {

// Every pixel of the two pattern pictures has its own colour, none of them
// the grid's transparent fill RGB(80,84,167) or white.
inline Colour pattern16(int x, int y) { return rgb(16 * x + 5, 16 * y + 3, 40 + x + y); }
inline Colour pattern32(int x, int y) { return rgb(8 * x + 3, 8 * y + 5, 100); }

// A picture file (a 24-bit BMP) of n x n pixels painted by `colour`.
inline Bytes patternPicture(int n, Colour (*colour)(int, int)) {
  Surface surface(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) surface.setPixel(x, y, colour(x, y));
  return surface.readBack();
}

// The formats as the main window's buttons number them.
enum Format { format16 = 1, format32 = 2, formatBoth = 3 };

inline constexpr Colour gridFill = rgb(80, 84, 167);
inline constexpr Colour gridLine = rgb(128, 160, 128);
inline constexpr Colour white = rgb(255, 255, 255);

class EditorTest : public ::testing::Test {
 protected:
  QRadioButton* formatButton(int format) {
    return format == format16 ? mainUi.单选框1 : format == format32 ? mainUi.单选框2 : mainUi.单选框3;
  }

  // Selects the format and converts: the 16x16 pattern from the preview
  // box, and in the two-size format the 32x32 one as the second picture.
  void convert(int format) {
    const bool both = format == formatBoth;
    mainUi.图片框1->setPicture(patternPicture(format == format32 ? 32 : 16,
                                                 format == format32 ? pattern32 : pattern16));
    if (both) mainUi.位图画板2->setBackgroundPicture(patternPicture(32, pattern32));
    QTest::mouseClick(formatButton(format), Qt::LeftButton);
    QTest::mouseClick(mainUi.转换, Qt::LeftButton);
    ASSERT_FALSE(state.outputIcon.empty());
  }

  // Presses 编辑 and runs `drive` on the editor while exec() holds it open;
  // Esc closes it afterwards if `drive` did not. False when none opened.
  bool edit(const std::function<void(EditorWindow&)>& drive) {
    bool opened = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* editor = qobject_cast<EditorWindow*>(QApplication::activeModalWidget());
      if (!editor) return;
      opened = true;
      drive(*editor);
      if (editor->isVisible()) QTest::keyClick(editor, Qt::Key_Escape);
    });
    timer.start(0);
    QTest::mouseClick(mainUi.编辑, Qt::LeftButton);
    return opened;
  }

  ProgramState state;
  ScriptedDialogs dialogs;
  MainWindow window{state, dialogs};
  MainControls mainUi{window};
};

// The widget position of a drawing-surface pixel: inside the frame.
inline QPoint onSurface(const Canvas& canvas, int x, int y) {
  return canvas.contentsRect().topLeft() + QPoint(x, y);
}

inline void clickGrid(EditorWindow& editor, int x, int y) {
  QTest::mouseClick(editor.ui.画板1, Qt::LeftButton, {}, onSurface(*editor.ui.画板1, x, y));
}

// The positions (0-based offsets) at which two byte arrays differ.
inline std::vector<std::size_t> differingOffsets(const Bytes& a, const Bytes& b) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) offsets.push_back(i);
  return offsets;
}

// The pixels (as y * width + x) at which two images of one surface differ.
inline std::vector<int> differingPixels(const std::vector<Colour>& a, const std::vector<Colour>& b) {
  std::vector<int> at;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) at.push_back(static_cast<int>(i));
  return at;
}

// The pixels inside the cell at column cx, row cy of a grid with `pitch`.
inline std::vector<int> cellInside(int cx, int cy, int pitch, int side = 256) {
  std::vector<int> at;
  for (int y = pitch * cy + 1; y < pitch * cy + pitch; ++y)
    for (int x = pitch * cx + 1; x < pitch * cx + pitch; ++x) at.push_back(y * side + x);
  return at;
}

}  // namespace morvane::testing
