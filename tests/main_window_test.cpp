// The main window as a user meets it: its controls, its frame, the
// keyboard, the drop area and the clear button.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "main_window_controls.h"
#include "assets/resources.h"
#include "scripted_dialogs.h"

namespace morvane {
namespace {

// Gives each test its own window, already shown and active, with program state and dialog answers
// that the test can set and read directly.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    window.activateWindow();
    // Keyboard focus works only in an active window. A failed assertion here also keeps the test
    // body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Finds a control by name whatever its class, so one loop can go through the whole table of
  // controls. Null if there is none.
  QWidget* control(const char* name) { return window.findChild<QWidget*>(QString::fromUtf8(name)); }

  // The order of these members matters: the window takes the state and the dialogs by reference,
  // so they are built before it and destroyed after it, and ui looks up children that the window
  // must already have.
  ProgramState state;
  testing::ScriptedDialogs dialogs;
  MainWindow window{state, dialogs};
  testing::MainControls ui{window};
};

// Every pixel of the canvas is its background, the button face.
bool blank(const Canvas& canvas) {
  const std::vector<Colour>& pixels = canvas.surface().pixels();
  // all_of is true for an empty range, so without the check for emptiness a canvas that has no
  // pixels would pass as blank.
  return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [](Colour c) {
    return c == resolveColour(defaultColour);
  });
}

// Push buttons and radio buttons share the QAbstractButton branch. Widgets of other kinds, such as
// the canvases and the picture box, give an empty string, which matches the "" in their table
// rows.
QString caption(const QWidget* widget) {
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  return {};
}

TEST_F(MainWindowTest, HasEveryControlOfTheTemplate) {
  struct Row {
    const char* name;
    const char* kind;
    const char* parent;
    // Left, top, width and height, relative to the parent widget and not to the window.
    QRect geometry;
    const char* caption;
    // Compared with isHidden(), which tells whether the widget itself was hidden. A control placed
    // beyond the edge of the 344x150 window, such as 编辑 at x 994, still counts as not hidden.
    bool hidden;
  };
  const Row rows[] = {
      {"分组框2", "QGroupBox", "MainWindow", {4, 3, 133, 145}, "图像文件预览", false},
      {"图片框1", "morvane::PictureBox", "分组框2", {5, 16, 120, 120}, "", false},
      {"位图画板2", "morvane::Canvas", "分组框2", {7, 25, 84, 84}, "", false},
      {"位图画板1", "morvane::Canvas", "分组框2", {15, 18, 84, 84}, "", false},
      {"分组框3", "QGroupBox", "MainWindow", {144, 10, 114, 102}, "图标效果", false},
      {"图标画板1", "morvane::Canvas", "分组框3", {12, 30, 16, 16}, "", false},
      {"标签1", "QLabel", "分组框3", {60, 31, 42, 18}, "16×16", true},
      {"图标画板2", "morvane::Canvas", "分组框3", {12, 60, 32, 32}, "", false},
      {"标签2", "QLabel", "分组框3", {60, 69, 42, 18}, "32×32", true},
      {"分组框1", "QGroupBox", "MainWindow", {144, 112, 192, 36}, "图标格式", false},
      {"单选框1", "QRadioButton", "分组框1", {17, 15, 84, 18}, "16×16", false},
      {"单选框2", "QRadioButton", "分组框1", {112, 15, 56, 18}, "32×32", false},
      {"单选框3", "QRadioButton", "分组框1", {390, 49, 102, 18}, "16×16,32×32", false},
      {"转换", "QPushButton", "MainWindow", {266, 10, 66, 24}, "转\u3000\u3000换", false},
      {"保存", "QPushButton", "MainWindow", {266, 45, 66, 24}, "保存图标", false},
      {"关于软件", "QPushButton", "MainWindow", {266, 81, 66, 24}, "关于软件", false},
      {"选择图片", "QPushButton", "MainWindow", {530, 24, 66, 24}, "选择图片", false},
      {"清除", "QPushButton", "MainWindow", {490, 83, 66, 24}, "清    除", false},
      {"编辑", "QPushButton", "MainWindow", {994, 90, 66, 24}, "编\u3000\u3000辑", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* widget = control(row.name);
    ASSERT_NE(widget, nullptr);
    // className() names the exact class, with its namespace, so a base or derived class in its
    // place fails too.
    EXPECT_STREQ(widget->metaObject()->className(), row.kind);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf8(row.parent));
    EXPECT_EQ(widget->geometry(), row.geometry);
    EXPECT_EQ(caption(widget), QString::fromUtf8(row.caption));
    EXPECT_EQ(widget->isHidden(), row.hidden);
    // A default or auto-default button would react to Enter without being clicked; this holds for
    // the push buttons only.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_FALSE(button->isDefault());
      EXPECT_FALSE(button->autoDefault());
    }
  }

  // The preview box has a thin single line; the canvases have none, so the
  // icon canvases draw on exactly 16x16 and 32x32 pixels.
  EXPECT_EQ(ui.图片框1->frameShape(), QFrame::Box);
  EXPECT_EQ(ui.图片框1->frameWidth(), 1);
  for (Canvas* canvas : {ui.位图画板2, ui.位图画板1, ui.图标画板1,
                         ui.图标画板2})
    EXPECT_EQ(canvas->frameWidth(), 0);
  EXPECT_EQ(ui.图标画板1->surface().width(), 16);
  EXPECT_EQ(ui.图标画板1->surface().height(), 16);
  EXPECT_EQ(ui.图标画板2->surface().width(), 32);
  EXPECT_EQ(ui.图标画板2->surface().height(), 32);
  EXPECT_EQ(ui.位图画板2->surface().backgroundPlacement(),
            BackgroundPlacement::CentredShrunk);
}

// The canvases are covered, not hidden: childAt() returns the topmost child at a point, so a drop
// or click there goes to the picture box. For example, 位图画板1 reaches from (15, 18) to (98, 101),
// inside the box's (5, 16) to (124, 135).
TEST_F(MainWindowTest, PreviewBoxLiesOverBothCanvases) {
  QWidget* group = ui.分组框2;
  for (Canvas* canvas : {ui.位图画板2, ui.位图画板1}) {
    EXPECT_TRUE(ui.图片框1->geometry().contains(canvas->geometry()));
    const QRect area = canvas->geometry();
    for (QPoint p : {area.topLeft(), area.center(), area.bottomRight()})
      EXPECT_EQ(group->childAt(p), ui.图片框1);
  }
}

TEST_F(MainWindowTest, StartsCentredWithFixedSizeTitleAndCloseBoxOnly) {
  EXPECT_EQ(window.size(), QSize(344, 150));
  // Equal minimum and maximum sizes are what stop the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), QSize(344, 150));
  EXPECT_EQ(window.maximumSize(), QSize(344, 150));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Morvane————BY:Tesselo"));

  const Qt::WindowFlags flags = window.windowFlags();
  // The low bits hold the window type, a single value rather than separate flags, so they are
  // masked out and compared as a whole.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));

  // The available area leaves out taskbars and may not start at 0, hence the added left and top.
  // An area of 1920x1040 at the origin gives (788, 445).
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(window.geometry().topLeft(),
            QPoint(screen.left() + (screen.width() - 344) / 2,
                   screen.top() + (screen.height() - 150) / 2));

  EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(48, 48)));
  const Bytes icon = resourceBytes(windowIconPath);
  // 22 bytes of icon headers, 40 of bitmap header, 48 x 48 x 4 = 9216 of pixels and 48 mask rows
  // of 8 bytes = 384 make 9662.
  ASSERT_EQ(icon.size(), 9662u);
  // readInt16 and readInt32 count positions from 1, while the index operator counts from 0:
  // position 5 is the image count at offset 4, and position 23 is the start of the image data at
  // offset 22.
  EXPECT_EQ(readInt16(icon, 5), 1);   // one image
  EXPECT_EQ(icon[6], 48);             // 48 x 48
  EXPECT_EQ(icon[7], 48);
  EXPECT_EQ(readInt16(icon, 13), 32);  // bits per pixel
  EXPECT_EQ(readInt32(icon, 23), 40);  // a bitmap, not a PNG
}

TEST_F(MainWindowTest, StartsWithThePlaceholderAndNothingBuilt) {
  const Bytes placeholder = resourceBytes(placeholderPicturePath);
  // A missing resource would read as empty and could then equal an empty picture box, so this is
  // checked first.
  ASSERT_FALSE(placeholder.empty());
  EXPECT_EQ(ui.图片框1->picture(), placeholder);
  // The box is 120 pixels wide and high; its one-pixel frame on both sides leaves 118.
  EXPECT_EQ(ui.图片框1->shown().size(), QSize(118, 118));
  EXPECT_TRUE(state.outputIcon.empty());
  EXPECT_TRUE(blank(*ui.图标画板1));
  EXPECT_TRUE(blank(*ui.图标画板2));
  for (QRadioButton* format : {ui.单选框1, ui.单选框2, ui.单选框3})
    EXPECT_FALSE(format->isChecked());

  EXPECT_EQ(window.fileDialog().kind, FileDialogKind::Open);
  EXPECT_TRUE(window.fileDialog().fileName.isEmpty());
  EXPECT_EQ(window.fileDialog().filter,
            QStringLiteral("图像文件|*.bmp;*.jpg;*.gif;*.tif;*.pcx;*.ico;*.cur;*.png"));
  EXPECT_TRUE(window.fileDialog().defaultExtension.isEmpty());
}

TEST_F(MainWindowTest, TabVisitsEveryTabStopInTemplateOrder) {
  // With a format chosen, Qt would normally skip the group's other buttons.
  ui.单选框2->setChecked(true);
  // Starting on the last stop makes the first Tab wrap round to 单选框1, and the ninth comes back
  // here, so the full circle is covered.
  ui.编辑->setFocus();
  const char* expected[] = {"单选框1", "单选框2", "单选框3", "转换", "保存",
                            "关于软件", "选择图片", "清除", "编辑"};
  for (const char* name : expected) {
    // The key goes to whichever widget has the focus now, so each step depends on the one before;
    // the assertion below stops the loop before a null widget could be sent a key.
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    ASSERT_NE(window.focusWidget(), nullptr);
    EXPECT_EQ(window.focusWidget()->objectName(), QString::fromUtf8(name));
  }
}

TEST_F(MainWindowTest, FormatButtonsExcludeEachOtherFromSpaceAndMouse) {
  QRadioButton* formats[] = {ui.单选框1, ui.单选框2, ui.单选框3};
  // Reads all three buttons at once, so each comparison also shows that the other two were
  // switched off.
  auto checked = [&] {
    return std::vector<bool>{formats[0]->isChecked(), formats[1]->isChecked(),
                             formats[2]->isChecked()};
  };
  QTest::mouseClick(formats[0], Qt::LeftButton);
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
  // The two-size button can only be reached with Tab and Space.
  formats[2]->setFocus();
  // This button starts at x 390 in a group box 192 wide, so it is clipped from view and gets the
  // focus directly.
  QTest::keyClick(formats[2], Qt::Key_Space);
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
  QTest::mouseClick(formats[1], Qt::LeftButton);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  // Choosing the chosen one again keeps it.
  QTest::mouseClick(formats[1], Qt::LeftButton);
  QTest::keyClick(formats[1], Qt::Key_Space);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
}

TEST_F(MainWindowTest, EscDoesNotCloseTheWindow) {
  ui.转换->setFocus();
  // Sent first to a button, from which an unhandled key passes up to its parents, then to the
  // window itself.
  QTest::keyClick(ui.转换, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheEventLoop) {
  // The timer fires only once exec() is running, so the close happens inside the loop. Closing the
  // last window ends it with 0, while the timeout below ends it with 1.
  QTimer::singleShot(0, &window, [this] { window.close(); });
  QTimer hang;  // a loop that would not end fails instead of blocking
  hang.setSingleShot(true);
  QObject::connect(&hang, &QTimer::timeout, [] { QApplication::exit(1); });
  hang.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
}

// Drags enter the window through its native window, as the desktop sends
// them, so the toolkit finds the widget under the pointer.
bool dropAccepted(QWidget& window, QPoint at, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The event goes to the QWindow, which exists only once the window has been shown, and its
  // position is in window coordinates.
  QCoreApplication::sendEvent(window.windowHandle(), &enter);
  if (!enter.isAccepted()) {
    // A refused drag gets no drop. The leave event ends it, so that the next call starts a new
    // drag.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window.windowHandle(), &leave);
    return false;
  }
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.windowHandle(), &drop);
  return drop.isAccepted();
}

TEST_F(MainWindowTest, OnlyThePreviewBoxTakesDroppedFiles) {
  // Counts the signal itself, so a drop that is accepted but not reported, or reported but not
  // accepted, is noticed.
  QSignalSpy dropped(window.findChild<DropTarget*>(QStringLiteral("拖放对象1")), &DropTarget::filesDropped);
  const QString path = QDir::toNativeSeparators(QStringLiteral("/tmp/图片.png"));
  // A control's own centre is in its own coordinates; the drag needs it in the window's.
  auto centreOf = [this](QWidget* control) {
    return control->mapTo(&window, control->rect().center());
  };
  EXPECT_TRUE(dropAccepted(window, centreOf(ui.图片框1), path));
  ASSERT_EQ(dropped.count(), 1);
  EXPECT_EQ(dropped.at(0).at(0).toString(), path);

  // The icon canvases, a button, the preview's group box around the
  // box, and the bare window.
  for (QPoint elsewhere : {centreOf(ui.图标画板1), centreOf(ui.图标画板2),
                           centreOf(ui.转换), QPoint(8, 140), QPoint(340, 146)})
    EXPECT_FALSE(dropAccepted(window, elsewhere, path)) << elsewhere.x() << "," << elsewhere.y();
  // Still the one from the picture box: the refused drags emitted nothing.
  EXPECT_EQ(dropped.count(), 1);
}

TEST_F(MainWindowTest, ClearEmptiesThePreviewIconsAndStateAndNothingElse) {
  // A window after a conversion: pictures everywhere, drawing on the
  // canvases, labels shown, a format chosen, the editor's state set.
  ui.图标画板2->setBrushColour(rgb(0, 0, 255));
  ui.图标画板2->rectangle(0, 0, 32, 32);
  // Taken from the canvas so that the pictures set below are real image data that can be decoded.
  const Bytes picture = ui.图标画板2->readBack();  // a real 24-bit bitmap, blue
  ui.图片框1->setPicture(picture);
  ui.位图画板2->setBackgroundPicture(picture);
  for (Canvas* canvas : {ui.图标画板1, ui.图标画板2}) {
    canvas->setBackgroundPicture(picture);
    // A red pixel drawn over the background: removing the background picture alone would not make
    // the canvas blank again.
    canvas->setPixel(3, 4, rgb(255, 0, 0));
  }
  // Hidden on purpose, while 图标画板1 stays shown: clearing must change neither, which is checked
  // after each press.
  ui.图标画板2->hide();
  ui.标签1->show();
  ui.标签2->show();
  ui.单选框3->setChecked(true);
  state.outputIcon = Bytes(894, 1);
  // A save that fails leaves the dialog as the save set it.
  const QString unwritable = QDir::tempPath() + QStringLiteral("/no such folder/a.ico");
  dialogs.fileAnswers = {unwritable};
  ui.保存->click();
  // Proves that the save got as far as its dialog. Otherwise the later checks that clearing leaves
  // the dialog alone would have nothing to detect.
  ASSERT_EQ(window.fileDialog().kind, FileDialogKind::Save);
  // Drops what the failed save reported, so that any message found later comes from the clear
  // button.
  dialogs.messages.clear();
  // Set after the save, so the clear button meets exactly these values. The sizes are 16 x 16 x 3
  // = 768 and 32 x 32 x 3 = 3072 bytes.
  state.icon16 = Bytes(768, 2);
  state.icon32 = Bytes(3072, 3);
  state.editIcon16 = Bytes(894, 4);
  state.editSize = 2;
  state.penColour = rgb(1, 2, 3);
  state.cells16 = ColourTable(16, std::vector<Colour>(16, 5));

  // Twice: the second press finds nothing left to clear.
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    // The button lies at x 490, beyond the window's width of 344, so it is pressed with Space
    // rather than the mouse.
    ui.清除->setFocus();
    QTest::keyClick(ui.清除, Qt::Key_Space);

    EXPECT_TRUE(ui.图片框1->picture().empty());
    EXPECT_TRUE(ui.图片框1->shown().isNull());
    EXPECT_TRUE(ui.位图画板2->backgroundPicture().empty());
    for (Canvas* canvas : {ui.图标画板1, ui.图标画板2}) {
      EXPECT_TRUE(canvas->backgroundPicture().empty());
      EXPECT_TRUE(blank(*canvas));
    }
    EXPECT_TRUE(state.outputIcon.empty());
    EXPECT_TRUE(state.icon16.empty());
    EXPECT_TRUE(state.icon32.empty());
    EXPECT_TRUE(ui.标签1->isHidden());
    EXPECT_TRUE(ui.标签2->isHidden());
    // The label is hidden but keeps its text.
    EXPECT_EQ(ui.标签1->text(), QStringLiteral("16×16"));

    // From here on, what clearing must leave alone: canvas visibility, the chosen format, the
    // dialog's settings and the editor's state.
    EXPECT_FALSE(ui.图标画板1->isHidden());
    EXPECT_TRUE(ui.图标画板2->isHidden());
    EXPECT_TRUE(ui.单选框3->isChecked());
    EXPECT_EQ(window.fileDialog().kind, FileDialogKind::Save);
    EXPECT_EQ(window.fileDialog().fileName, unwritable);
    EXPECT_EQ(state.editIcon16, Bytes(894, 4));
    EXPECT_EQ(state.editSize, 2);
    EXPECT_EQ(state.penColour, rgb(1, 2, 3));
    EXPECT_EQ(state.cells16.size(), 16u);
    EXPECT_TRUE(dialogs.messages.empty());
  }
}

}  // namespace
}  // namespace morvane
