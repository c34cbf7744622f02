// Painting on the grid with real mouse events: what one click changes, the
// mask bits, drags, and the ways a stroke ends.
#include <QMouseEvent>

#include "editor_fixture.h"

namespace morvane::testing {
namespace {

using EditorPaintingTest = EditorTest;

// Switches to the palette pen and picks `colour` in the colour dialog.
void choosePaletteColour(EditorWindow& editor, ScriptedDialogs& dialogs, Colour colour) {
  QTest::mouseClick(editor.ui.单选框2, Qt::LeftButton);
  ASSERT_TRUE(editor.ui.颜色选择器1->isVisible());
  dialogs.colourAnswers.push_back(colour);
  QTest::mouseClick(editor.ui.颜色选择器1, Qt::LeftButton);
  ASSERT_EQ(editor.ui.颜色选择器1->colour(), colour);
}

// A mouse move with no button held, as the window system sends it.
void moveWithoutButton(QWidget* widget, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

TEST_F(EditorPaintingTest, OneClickIn16x16ChangesOneCellOnePreviewPixelAndOnePixelOfTheIcon) {
  constexpr Colour paint = rgb(10, 200, 30);
  struct Case {
    bool transparent;
    int cx, cy;
    int bluePosition;  // 1-based in the 894-byte working icon
    int maskPosition;  // 0: the mask stays as it is
    int maskByte;
  };
  const Case cases[] = {
      {true, 0, 0, 783, 891, 0x80},    // the image's top-left pixel: the block's last row
      {true, 15, 15, 108, 832, 0x01},  // bottom-right: the first row, column 16
      {true, 9, 4, 618, 876, 0x40},
      {false, 3, 7, 456, 0, 0},
  };
  convert(format16);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.cx << "," << c.cy);
    ASSERT_TRUE(edit([&](EditorWindow& editor) {
      if (!c.transparent) choosePaletteColour(editor, dialogs, paint);
      const Colour fill = c.transparent ? gridFill : paint;
      const Colour previewColour = c.transparent ? white : paint;
      const std::vector<Colour> grid = editor.ui.画板1->surface().pixels();
      const std::vector<Colour> preview = editor.ui.画板2->surface().pixels();
      const ColourTable cells = state.cells16;
      const Bytes icon = state.editIcon16;

      clickGrid(editor, 16 * c.cx + 7, 16 * c.cy + 11);

      const std::vector<Colour>& gridAfter = editor.ui.画板1->surface().pixels();
      EXPECT_EQ(differingPixels(grid, gridAfter), cellInside(c.cx, c.cy, 16));
      EXPECT_EQ(gridAfter[static_cast<std::size_t>(cellInside(c.cx, c.cy, 16)[0])], fill);

      ColourTable expectedCells = cells;
      expectedCells[static_cast<std::size_t>(15 - c.cy)][static_cast<std::size_t>(c.cx)] = fill;
      EXPECT_EQ(state.cells16, expectedCells);

      EXPECT_EQ(differingPixels(preview, editor.ui.画板2->surface().pixels()),
                std::vector<int>{16 * c.cy + c.cx});
      EXPECT_EQ(editor.ui.画板2->surface().pixel(c.cx, c.cy), previewColour);

      Bytes expected = icon;
      const auto blue = static_cast<std::size_t>(c.bluePosition - 1);
      expected[blue] = static_cast<std::uint8_t>(c.transparent ? 0 : blueOf(paint));
      expected[blue + 1] = static_cast<std::uint8_t>(c.transparent ? 0 : greenOf(paint));
      expected[blue + 2] = static_cast<std::uint8_t>(c.transparent ? 0 : redOf(paint));
      if (c.maskPosition != 0) expected[static_cast<std::size_t>(c.maskPosition - 1)] |= c.maskByte;
      EXPECT_EQ(state.editIcon16, expected);
      EXPECT_EQ(differingOffsets(icon, state.editIcon16).size(), c.transparent ? 4u : 3u);
    }));
  }
}

TEST_F(EditorPaintingTest, TransparentPixelsOf32x32SetTheirBitOfTheFourByteMaskRow) {
  struct Case {
    int cx;
    int maskPosition;  // the top row's mask row is bytes 3259 to 3262
    int maskByte;
  };
  // Eight pixels to a byte, the leftmost in its top bit: the last column is
  // the lowest bit of the row's fourth byte.
  const Case cases[] = {{31, 3262, 0x01}, {24, 3262, 0x80}, {16, 3261, 0x80}, {8, 3260, 0x80}, {0, 3259, 0x80}};
  convert(format32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cx);
    ASSERT_TRUE(edit([&](EditorWindow& editor) {
      const std::vector<Colour> grid = editor.ui.画板1->surface().pixels();
      const Bytes icon = state.editIcon32;

      clickGrid(editor, 8 * c.cx + 4, 3);

      EXPECT_EQ(differingPixels(grid, editor.ui.画板1->surface().pixels()), cellInside(c.cx, 0, 8));
      EXPECT_EQ(editor.ui.画板3->surface().pixel(c.cx, 0), white);
      EXPECT_EQ(state.cells32[31][static_cast<std::size_t>(c.cx)], gridFill);
      Bytes expected = icon;
      const auto blue = static_cast<std::size_t>(31 * 96 + 63 + 3 * c.cx - 1);
      expected[blue] = expected[blue + 1] = expected[blue + 2] = 0;
      expected[static_cast<std::size_t>(c.maskPosition - 1)] |= c.maskByte;
      EXPECT_EQ(state.editIcon32, expected);
    }));
  }
}

TEST_F(EditorPaintingTest, DragPaintsEveryCellItCrosses) {
  convert(format16);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    Canvas* grid = editor.ui.画板1;
    QTest::mousePress(grid, Qt::LeftButton, {}, onSurface(*grid, 5, 5));
    for (QPoint p : {QPoint(12, 6), QPoint(21, 5), QPoint(37, 5), QPoint(37, 21)})
      QTest::mouseMove(grid, onSurface(*grid, p.x(), p.y()));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, onSurface(*grid, 37, 21));

    for (int cy = 0; cy < 16; ++cy)
      for (int cx = 0; cx < 16; ++cx) {
        const bool crossed = (cy == 0 && cx <= 2) || (cy == 1 && cx == 2);
        EXPECT_EQ(state.cells16[static_cast<std::size_t>(15 - cy)][static_cast<std::size_t>(cx)],
                  crossed ? gridFill : pattern16(cx, cy))
            << cx << "," << cy;
      }
  }));
}

// Two move events may be far apart on a quick stroke: the cells on the way
// between them are painted too.
TEST_F(EditorPaintingTest, AQuickDragLeavesNoGaps) {
  struct Case {
    Format format;
    QPoint press, move;
    bool (*crossed)(int cx, int cy);
  };
  const Case cases[] = {
      {format16, {8, 136}, {250, 136}, [](int, int cy) { return cy == 8; }},
      {format32, {4, 4}, {252, 252}, [](int cx, int cy) { return cx == cy; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    convert(c.format);
    ASSERT_TRUE(edit([&](EditorWindow& editor) {
      Canvas* grid = editor.ui.画板1;
      QTest::mousePress(grid, Qt::LeftButton, {}, onSurface(*grid, c.press.x(), c.press.y()));
      QTest::mouseMove(grid, onSurface(*grid, c.move.x(), c.move.y()));
      QTest::mouseRelease(grid, Qt::LeftButton, {}, onSurface(*grid, c.move.x(), c.move.y()));

      const int n = c.format == format16 ? 16 : 32;
      const ColourTable& cells = c.format == format16 ? state.cells16 : state.cells32;
      for (int cy = 0; cy < n; ++cy)
        for (int cx = 0; cx < n; ++cx)
          EXPECT_EQ(cells[static_cast<std::size_t>(n - 1 - cy)][static_cast<std::size_t>(cx)],
                    c.crossed(cx, cy) ? gridFill
                    : n == 16         ? pattern16(cx, cy)
                                      : pattern32(cx, cy))
              << cx << "," << cy;
    }));
  }
}

TEST_F(EditorPaintingTest, StrokeEndsAtTheReleaseWhereverThePointerIs) {
  convert(format16);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    Canvas* grid = editor.ui.画板1;
    QTest::mousePress(grid, Qt::LeftButton, {}, onSurface(*grid, 5, 5));
    const ColourTable afterPress = state.cells16;
    const Bytes iconAfterPress = state.editIcon16;
    const std::vector<Colour> gridAfterPress = grid->surface().pixels();
    // Qt keeps delivering the held stroke to the grid, off the surface too:
    // here round it, never crossing it. (Not at the widget's own (0, 0):
    // QTest moves a null position to the centre.)
    for (QPoint p : {QPoint(-40, 10), QPoint(-30, 300), QPoint(20, 256), QPoint(300, 300),
                     QPoint(256, 20), QPoint(300, -20), QPoint(-1, -2)})
      QTest::mouseMove(grid, onSurface(*grid, p.x(), p.y()));
    EXPECT_EQ(state.cells16, afterPress);
    EXPECT_EQ(state.editIcon16, iconAfterPress);
    EXPECT_EQ(grid->surface().pixels(), gridAfterPress);

    QTest::mouseMove(grid, onSurface(*grid, 21, 5));  // back on the grid, button still held
    EXPECT_EQ(state.cells16[15][1], gridFill);

    QTest::mouseRelease(grid, Qt::LeftButton, {}, onSurface(*grid, 320, 100));
    EXPECT_EQ(state.penDown, 0);
    moveWithoutButton(grid, onSurface(*grid, 88, 88));
    EXPECT_EQ(state.cells16[10][5], pattern16(5, 5));
  }));
}

TEST_F(EditorPaintingTest, AMoveWithNoButtonHeldEndsAStrokeWhoseReleaseWasLost) {
  struct Case {
    const char* where;
    bool overGrid;
  };
  for (const Case c : {Case{"over the grid", true}, Case{"over the window's bare area", false}}) {
    SCOPED_TRACE(c.where);
    convert(format16);
    ASSERT_TRUE(edit([&](EditorWindow& editor) {
      Canvas* grid = editor.ui.画板1;
      QTest::mousePress(grid, Qt::LeftButton, {}, onSurface(*grid, 5, 5));
      // No release reaches the grid; the pointer then moves with the button up.
      if (c.overGrid) moveWithoutButton(grid, onSurface(*grid, 3 * 16 + 5, 3 * 16 + 5));
      else moveWithoutButton(&editor, QPoint(267, 100));  // between the grid and 外形框1
      EXPECT_EQ(state.penDown, 0);
      QTest::mouseMove(grid, onSurface(*grid, 4 * 16 + 5, 4 * 16 + 5));
      QTest::mouseRelease(grid, Qt::LeftButton, {}, onSurface(*grid, 4 * 16 + 5, 4 * 16 + 5));
      EXPECT_EQ(state.cells16[15][0], gridFill);
      EXPECT_EQ(state.cells16[12][3], pattern16(3, 3));
      EXPECT_EQ(state.cells16[11][4], pattern16(4, 4));
    }));
  }
}

TEST_F(EditorPaintingTest, TheSecondPressOfADoubleClickStartsNoStroke) {
  convert(format16);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    Canvas* grid = editor.ui.画板1;
    const QPoint first = onSurface(*grid, 5, 5);
    QTest::mousePress(grid, Qt::LeftButton, {}, first);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, first);
    QTest::mouseDClick(grid, Qt::LeftButton, {}, first);
    QTest::mouseMove(grid, onSurface(*grid, 21, 5));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, onSurface(*grid, 21, 5));
    EXPECT_EQ(state.cells16[15][0], gridFill);
    EXPECT_EQ(state.cells16[15][1], pattern16(1, 0));
  }));
}

TEST_F(EditorPaintingTest, PaletteStrokeOverATransparentPixelMakesItOpaqueAgain) {
  constexpr Colour paint = rgb(250, 20, 90);
  convert(format16);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    clickGrid(editor, 5, 5);
    ASSERT_EQ(state.editIcon16[891 - 1], 0x80);

    choosePaletteColour(editor, dialogs, paint);
    clickGrid(editor, 5, 5);
    EXPECT_EQ(state.editIcon16[891 - 1], 0x00);
    EXPECT_EQ(bytesAt(state.editIcon16, 783, 3), (Bytes{90, 20, 250}));
    EXPECT_EQ(state.cells16[15][0], paint);
    EXPECT_EQ(editor.ui.画板2->surface().pixel(0, 0), paint);
    EXPECT_EQ(editor.ui.画板1->surface().pixel(8, 8), paint);

    // Back to 透明色: the picker stays where it is.
    QTest::mouseClick(editor.ui.单选框1, Qt::LeftButton);
    EXPECT_TRUE(editor.ui.颜色选择器1->isVisible());
  }));
}

}  // namespace
}  // namespace morvane::testing
