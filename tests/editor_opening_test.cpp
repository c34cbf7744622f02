// Opening the editor from 编辑: the refusals, the window as each format
// shows it, the magnified grid, and switching between the two sizes.
#include <QGuiApplication>
#include <QScreen>

#include "editor/editor_window.h"
#include "icon/icon_layout.h"
#include "editor_fixture.h"

namespace morvane::testing {
namespace {

using EditorOpeningTest = EditorTest;

TEST_F(EditorOpeningTest, RefusesWithoutACompleteBlockForTheSelectedFormat) {
  // One row is a conversion followed by a format choice that lacks at least one of the blocks it
  // needs.
  struct Case {
    const char* what;
    int converted;  // 0: nothing converted
    int selected;
  };
  const Case cases[] = {
      {"nothing converted", 0, format16},
      {"32x32 selected after a 16x16 conversion", format16, format32},
      {"both sizes selected after a 16x16 conversion", format16, formatBoth},
      {"16x16 selected after a 32x32 conversion", format32, format16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramState fresh;
    // The window was built on the fixture's state, so the reset assigns into that object instead
    // of making a new one.
    state = fresh;
    // Messages pile up across the cases of this test; without clearing them the count of one below
    // would fail from the second case on.
    dialogs.messages.clear();
    if (c.converted != 0) convert(c.converted);
    QTest::mouseClick(formatButton(c.selected), Qt::LeftButton);
    // Taken after the format button is pressed, so a later difference can come only from pressing
    // 编辑.
    const ProgramState before = state;

    // edit() returns false when its timer has not met an open EditorWindow, so the empty function
    // is not meant to run.
    EXPECT_FALSE(edit([](EditorWindow&) {}));

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("还未进行转换！"));
    EXPECT_EQ(dialogs.messages[0].flags, 48);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("警告"));
    // The refusal has to come before the cell tables are filled.
    EXPECT_EQ(state.cells16, before.cells16);
    EXPECT_EQ(state.cells32, before.cells32);
  }
}

TEST_F(EditorOpeningTest, WindowHasTheTemplateUnitsAsOneBlock) {
  convert(format16);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    EXPECT_EQ(QApplication::activeModalWidget(), &editor);
    EXPECT_EQ(editor.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("图标编辑"));
    EXPECT_EQ(editor.size(), QSize(402, 270));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
    const Qt::WindowFlags flags = editor.windowFlags();
    EXPECT_EQ(editor.windowType(), Qt::Window);  // a task-bar button of its own
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The two hints are tested together: either one being set fails the check.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centring in whole pixels can be off by one in each direction, hence a tolerance of 2 for the
    // sum of both.
    EXPECT_LE((editor.geometry().center() - screen.center()).manhattanLength(), 2);

    // The geometry is relative to the widget in `inside`, so a unit moved to another parent fails
    // even if its numbers stay the same. An empty caption means there is none to compare.
    struct Unit {
      QWidget* widget;
      QWidget* inside;
      QRect geometry;
      QString caption;
    };
    const auto& ui = editor.ui;
    // The template's positions, the six top-level units less (400, 272).
    const Unit units[] = {
        {ui.画板1, &editor, {6, 6, 258, 258}, {}},
        {ui.外形框1, &editor, {270, 6, 126, 108}, {}},
        {ui.外形框2, ui.外形框1, {7, 53, 113, 2}, {}},
        {ui.画板2, ui.外形框1, {18, 15, 22, 22}, {}},
        {ui.标签1, ui.外形框1, {60, 15, 46, 24}, QStringLiteral("16x16 true")},
        {ui.画板3, ui.外形框1, {12, 62, 38, 38}, {}},
        {ui.标签2, ui.外形框1, {60, 70, 46, 24}, QStringLiteral("32x32 true")},
        {ui.分组框1, &editor, {270, 120, 126, 36}, QStringLiteral("画笔颜色")},
        {ui.单选框1, ui.分组框1, {6, 14, 56, 18}, QStringLiteral("透明色")},
        {ui.单选框2, ui.分组框1, {66, 14, 56, 18}, QStringLiteral("调色板")},
        {ui.颜色选择器1, &editor, {288, 162, 90, 24}, {}},
        {ui.按钮1, &editor, {278, 232, 50, 24}, QStringLiteral("确定")},
        {ui.按钮2, &editor, {344, 232, 50, 24}, QStringLiteral("取消")},
    };
    for (const Unit& unit : units) {
      SCOPED_TRACE(unit.widget->objectName().toStdString());
      EXPECT_EQ(unit.widget->parentWidget(), unit.inside);
      EXPECT_EQ(unit.widget->geometry(), unit.geometry);
      if (auto* label = qobject_cast<QLabel*>(unit.widget)) { EXPECT_EQ(label->text(), unit.caption); }
      // A button without a caption in the table is passed over, not required to be blank.
      if (auto* button = qobject_cast<QAbstractButton*>(unit.widget))
        if (!unit.caption.isEmpty()) { EXPECT_EQ(button->text(), unit.caption); }
    }
    // A group box is neither a label nor a button, so the loop above does not reach its title.
    EXPECT_EQ(ui.分组框1->title(), QStringLiteral("画笔颜色"));

    // Drawing surfaces inside the frames.
    EXPECT_EQ(ui.画板1->surface().width(), 256);
    // The surface is the widget less its frame on both sides: 258 - 2 * 1 = 256 for the grid, 22 -
    // 2 * 3 = 16 and 38 - 2 * 3 = 32 for the previews.
    EXPECT_EQ(ui.画板1->surface().height(), 256);
    EXPECT_EQ(ui.画板2->surface().width(), 16);
    EXPECT_EQ(ui.画板3->surface().width(), 32);
    EXPECT_EQ(ui.画板1->contentsRect().topLeft(), QPoint(1, 1));
    EXPECT_EQ(ui.画板2->contentsRect().topLeft(), QPoint(3, 3));

    // The editor starts with the transparent pen; the picker stays hidden, already set to white.
    EXPECT_TRUE(ui.单选框1->isChecked());
    EXPECT_FALSE(ui.单选框2->isChecked());
    EXPECT_FALSE(ui.颜色选择器1->isVisible());
    EXPECT_EQ(ui.颜色选择器1->colour(), white);

    const QCursor pointer = ui.画板1->cursor();
    EXPECT_EQ(pointer.pixmap().size(), QSize(32, 32));
    // QCursor puts the hot spot at the pixmap's centre when none is given, here (16, 16), so this
    // holds only if the corner was asked for.
    EXPECT_EQ(pointer.hotSpot(), QPoint(0, 0));
  }));
}

// The grid of an n x n image: every cell inside in its pixel's colour
// (image top row at the top), every grid line dotted with unpainted gaps.
void expectGrid(const Canvas& grid, int n, Colour (*pixel)(int, int)) {
  // 16 pixels for n = 16 and 8 for n = 32. A cell's first row and column belong to the grid line,
  // leaving 15 x 15 or 7 x 7 pixels of colour.
  const int pitch = 256 / n;
  const Surface& s = grid.surface();
  for (int cy = 0; cy < n; ++cy)
    for (int cx = 0; cx < n; ++cx)
      for (int at : cellInside(cx, cy, pitch))
        ASSERT_EQ(s.pixels()[static_cast<std::size_t>(at)], pixel(cx, cy)) << "cell " << cx << "," << cy;
  // Lines lie at 0, pitch, 2 * pitch and so on; the last for n = 16 is at 240, and no line closes
  // the grid at the right or bottom edge.
  for (int line = 0; line < 256; line += pitch) {
    bool dots = false, gaps = false;
    for (int along = 0; along < 256; ++along) {
      // Looks at the vertical and the horizontal line of the same index in one pass. The gaps show
      // the grid's back colour.
      for (Colour c : {s.pixel(line, along), s.pixel(along, line)}) {
        ASSERT_TRUE(c == gridLine || c == gridFill) << "line " << line << " at " << along;
        (c == gridLine ? dots : gaps) = true;
      }
    }
    EXPECT_TRUE(dots && gaps) << "line " << line;
  }
}

TEST_F(EditorOpeningTest, EachFormatShowsItsGridPreviewsAndHighlight) {
  struct Case {
    int format;
    bool shows16, shows32;
    int editSize;
  };
  // editSize 1 means the 16x16 image is on the grid and 2 the 32x32 one; the two-size format opens
  // on the smaller.
  const Case cases[] = {{format16, true, false, 1}, {format32, false, true, 2}, {formatBoth, true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    convert(c.format);
    ASSERT_TRUE(edit([&](EditorWindow& editor) {
      const auto& ui = editor.ui;
      EXPECT_EQ(state.labelBackColour, defaultColour);
      EXPECT_EQ(state.gridBackColour, gridFill);
      EXPECT_EQ(state.editSize, c.editSize);
      EXPECT_EQ(ui.画板2->isVisible(), c.shows16);
      EXPECT_EQ(ui.标签1->isVisible(), c.shows16);
      EXPECT_EQ(ui.画板3->isVisible(), c.shows32);
      EXPECT_EQ(ui.标签2->isVisible(), c.shows32);
      // Both labels are checked in each format, including the one that is hidden.
      Label* highlighted = c.editSize == 1 ? ui.标签1 : ui.标签2;
      Label* plain = c.editSize == 1 ? ui.标签2 : ui.标签1;
      EXPECT_EQ(highlighted->backgroundColour(), rgb(0, 0, 255));
      EXPECT_EQ(highlighted->textColour(), white);
      EXPECT_EQ(plain->backgroundColour(), defaultColour);
      EXPECT_EQ(plain->textColour(), rgb(0, 0, 0));

      if (c.editSize == 1) expectGrid(*ui.画板1, 16, pattern16);
      else expectGrid(*ui.画板1, 32, pattern32);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          // The loop runs over 32x32 pixels for the larger preview, so the 16x16 preview needs its
          // own bounds.
          if (c.shows16 && x < 16 && y < 16) { ASSERT_EQ(ui.画板2->surface().pixel(x, y), pattern16(x, y)); }
          if (c.shows32) { ASSERT_EQ(ui.画板3->surface().pixel(x, y), pattern32(x, y)); }
        }
      // The working icons: the converted pixels under an opaque mask.
      using namespace icon;
      if (c.shows16) {
        // The expected file is built independently of the editor: a blank icon with its colour
        // block overwritten by the converted pixels. The position is the same for both sizes, only
        // the block length differs.
        EXPECT_EQ(state.editIcon16, replaceBytes(blankIcon16(), singleColourPosition, pixelBlock16Length, state.icon16));
      }
      if (c.shows32) {
        EXPECT_EQ(state.editIcon32, replaceBytes(blankIcon32(), singleColourPosition, pixelBlock32Length, state.icon32));
        // The 32x32 preview holds the entire working icon as its background picture, not just
        // matching pixels.
        EXPECT_EQ(ui.画板3->backgroundPicture(), state.editIcon32);
      }
    }));
  }
}

TEST_F(EditorOpeningTest, SizeLabelsSwitchTheGridAndKeepTheEditsOfBoth) {
  convert(formatBoth);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    const auto& ui = editor.ui;
    // The point is (37, 53), and dividing by 16 gives cell (2, 3).
    clickGrid(editor, 2 * 16 + 5, 3 * 16 + 5);  // 16x16 cell (2, 3), transparent pen

    QTest::mouseClick(ui.标签2, Qt::LeftButton);
    EXPECT_EQ(state.editSize, 2);
    EXPECT_EQ(ui.标签2->backgroundColour(), rgb(0, 0, 255));
    EXPECT_EQ(ui.标签1->backgroundColour(), state.labelBackColour);
    EXPECT_EQ(ui.标签1->textColour(), rgb(0, 0, 0));
    // The edit made at 16x16 must not show up in the other image.
    expectGrid(*ui.画板1, 32, pattern32);
    clickGrid(editor, 9 * 8 + 3, 20 * 8 + 3);  // 32x32 cell (9, 20)

    QTest::mouseClick(ui.标签1, Qt::LeftButton);
    EXPECT_EQ(state.editSize, 1);
    EXPECT_EQ(ui.标签1->backgroundColour(), rgb(0, 0, 255));
    // expectGrid takes a plain function pointer, so the lambda cannot capture and the painted
    // cell's numbers are written out again. A transparent cell shows the grid's back colour.
    expectGrid(*ui.画板1, 16, [](int x, int y) { return x == 2 && y == 3 ? gridFill : pattern16(x, y); });

    QTest::mouseClick(ui.标签2, Qt::LeftButton);
    // The second visit to 32x32 shows that its edit, too, outlived a switch away and back.
    expectGrid(*ui.画板1, 32, [](int x, int y) { return x == 9 && y == 20 ? gridFill : pattern32(x, y); });
  }));
}

TEST_F(EditorOpeningTest, ReopeningStartsAgainFromTheConvertedImages) {
  convert(format16);
  const Bytes converted16 = state.outputIcon;
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    clickGrid(editor, 5, 5);
    QTest::mouseClick(editor.ui.按钮1, Qt::LeftButton);
  }));
  // Makes sure the first session really changed the output; otherwise a fresh-looking grid below
  // would prove nothing.
  ASSERT_NE(state.outputIcon, converted16);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    expectGrid(*editor.ui.画板1, 16, pattern16);
    // The working icon is rebuilt from the converted pixels, not from the committed file. With a
    // single size it equals the first output in full, directory and mask included.
    EXPECT_EQ(state.editIcon16, converted16);
    // The click at (5, 5) had painted cell (0, 0) transparent, which the preview shows as white;
    // the pattern's colour is back.
    EXPECT_EQ(editor.ui.画板2->surface().pixel(0, 0), pattern16(0, 0));
  }));
}

}  // namespace
}  // namespace morvane::testing
