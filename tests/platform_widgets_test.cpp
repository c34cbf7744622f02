// The controls of the toolkit layer, as real widgets: canvas, picture box,
// label, colour picker and drop target.
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <tuple>

#include "core/bytes.h"
#include "toolkit/canvas.h"
#include "toolkit/colour_picker.h"
#include "toolkit/drop_target.h"
#include "toolkit/label.h"
#include "toolkit/picture_box.h"
#include "bmp_fixture.h"
#include "scripted_dialogs.h"

namespace morvane {
namespace {

// grab() paints the widget into a pixmap, so it need not be on the screen. The position counts
// from the widget's corner, frame included, and fits the image at a device pixel ratio of 1.
QRgb onScreen(QWidget& widget, int x, int y) { return widget.grab().toImage().pixel(x, y); }

using testing::bmpFile;

// --- Canvas -------------------------------------------------------------

TEST(CanvasTest, SurfaceIsTheInsideOfTheFrame) {
  struct Case {
    int size;
    int shape;
    int lineWidth;
    int expected;
  };
  // The frame takes its line width from both sides: 258 - 2 * 1 = 256 and 22 - 2 * 3 = 16. Without
  // a frame the line width counts for nothing and 32 stays 32.
  for (const Case& c : {Case{258, QFrame::Panel | QFrame::Sunken, 1, 256},
                        Case{22, QFrame::Panel | QFrame::Raised, 3, 16},
                        Case{32, QFrame::NoFrame, 1, 32}}) {
    SCOPED_TRACE(c.size);
    // As the templates build it: geometry first, then the frame.
    Canvas geometryFirst;
    geometryFirst.setGeometry(0, 0, c.size, c.size);
    geometryFirst.setFrameStyle(c.shape);
    geometryFirst.setLineWidth(c.lineWidth);
    EXPECT_EQ(geometryFirst.surface().width(), c.expected);
    EXPECT_EQ(geometryFirst.surface().height(), c.expected);

    // The same steps with the frame first: the surface has to follow a change of the frame as well
    // as a change of size.
    Canvas frameFirst;
    frameFirst.setFrameStyle(c.shape);
    frameFirst.setLineWidth(c.lineWidth);
    frameFirst.setGeometry(0, 0, c.size, c.size);
    EXPECT_EQ(frameFirst.surface().width(), c.expected);
    EXPECT_EQ(frameFirst.surface().height(), c.expected);
  }
}

// Handlers draw on canvases that were never shown (the editor's previews
// before its window opens): the drawing must land on the framed surface.
TEST(CanvasTest, DrawingBeforeTheFirstShowIsKept) {
  Canvas canvas;
  canvas.setGeometry(0, 0, 22, 22);
  canvas.setFrameStyle(QFrame::Panel | QFrame::Raised);
  canvas.setLineWidth(3);
  // One opaque pixel with red in the high byte, unlike a Colour, which has red in the low byte.
  // The check below goes through rgb() for that reason.
  Picture dot{1, 1, {0xFF102030u}};
  canvas.drawPicture(dot, 2, 3);
  // Showing a widget delivers the resize it had pending, and that must not replace the surface
  // already drawn on.
  canvas.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(canvas.surface().width(), 16);
  EXPECT_EQ(canvas.surface().pixel(2, 3), rgb(0x10, 0x20, 0x30));
}

TEST(CanvasTest, ResizingKeepsTheSettingsAndStartsFromTheBackground) {
  Canvas canvas;
  canvas.resize(8, 8);
  const Colour ground = rgb(10, 20, 30);
  const Bytes corner = bmpFile(1, 1, {rgb(90, 80, 70)});
  // Places the one-pixel picture once in the corner, which leaves the background colour visible
  // everywhere else.
  canvas.setBackgroundPlacement(BackgroundPlacement::TopLeft);
  canvas.setBackgroundColour(ground);
  canvas.setBackgroundPicture(corner);
  canvas.setBrushColour(rgb(200, 0, 0));
  canvas.setPen(Pen{rgb(0, 0, 200), PenStyle::Solid, 1});
  // Drawn only to be lost: after the resize this pixel must be the background again.
  canvas.setPixel(1, 1, rgb(1, 1, 1));

  // Width and height differ, so swapping them would be noticed.
  canvas.resize(12, 10);
  ASSERT_EQ(canvas.surface().width(), 12);
  ASSERT_EQ(canvas.surface().height(), 10);
  EXPECT_EQ(canvas.backgroundColour(), ground);
  EXPECT_EQ(canvas.backgroundPicture(), corner);
  EXPECT_EQ(canvas.surface().pixel(0, 0), rgb(90, 80, 70));
  EXPECT_EQ(canvas.surface().pixel(1, 1), ground);
  // The far corner lies outside the old 8 by 8 surface, so it shows that the new area is filled
  // too.
  EXPECT_EQ(canvas.surface().pixel(11, 9), ground);
  canvas.rectangle(2, 2, 6, 6);
  // The edge comes from the pen and the inside from the brush, both set before the resize, so the
  // new surface must have taken them over.
  EXPECT_EQ(canvas.surface().pixel(2, 2), rgb(0, 0, 200));
  EXPECT_EQ(canvas.surface().pixel(3, 3), rgb(200, 0, 0));
}

TEST(CanvasTest, ShowsTheSurfaceInsideTheFrame) {
  Canvas canvas;
  canvas.setGeometry(0, 0, 18, 18);
  canvas.setFrameStyle(QFrame::Panel | QFrame::Sunken);
  canvas.setLineWidth(1);
  // Red is the low byte of a colour value and must come out red.
  canvas.setPixel(3, 4, rgb(255, 0, 0));
  // The last pixel of the surface, which is 18 - 2 * 1 = 16 on each side.
  canvas.setPixel(15, 15, rgb(0, 128, 255));
  // One more than the surface position both ways, for the frame: (3, 4) is seen at (4, 5).
  EXPECT_EQ(onScreen(canvas, 4, 5), qRgb(255, 0, 0));
  EXPECT_EQ(onScreen(canvas, 16, 16), qRgb(0, 128, 255));
  // A fresh canvas is the button face, whatever the desktop theme.
  EXPECT_EQ(onScreen(canvas, 1, 1), qRgb(240, 240, 240));

  const std::vector<Colour> before = canvas.surface().pixels();
  // With no picture to draw nothing may change, not even inside the 16 by 16 area given.
  canvas.drawPicture(std::nullopt, 0, 0, 16, 16);
  EXPECT_EQ(canvas.surface().pixels(), before);
}

struct MouseRecord {
  std::vector<std::tuple<char, int, int, int>> events;  // P, R, D, M with x, y, keys

  // The lambdas hold `this` and are tied to no receiver object, so a record has to stay where it
  // was built for as long as its canvas sends signals.
  explicit MouseRecord(Canvas& canvas) {
    QObject::connect(&canvas, &Canvas::leftPressed,
                     [this](int x, int y, int k) { events.emplace_back('P', x, y, k); });
    QObject::connect(&canvas, &Canvas::leftReleased,
                     [this](int x, int y, int k) { events.emplace_back('R', x, y, k); });
    QObject::connect(&canvas, &Canvas::doubleClicked,
                     [this](int x, int y, int k) { events.emplace_back('D', x, y, k); });
    QObject::connect(&canvas, &Canvas::mouseMoved,
                     [this](int x, int y, int k) { events.emplace_back('M', x, y, k); });
  }
  // The order of the events as one string, such as "PRDR" for a double click.
  std::string kinds() const {
    std::string s;
    for (const auto& e : events) s += std::get<0>(e);
    return s;
  }
};

class CanvasMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas.setGeometry(0, 0, 18, 18);
    canvas.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    canvas.setLineWidth(1);
    canvas.show();
    // The tests below need a native window, which exists only once the canvas is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
  }
  // Declared before the record, which connects to it while being built.
  Canvas canvas;
  MouseRecord record{canvas};
};

TEST_F(CanvasMouseTest, ReportsTheLeftButtonAndMovesInSurfacePixels) {
  QTest::mouseMove(&canvas, QPoint(9, 10));
  // Neither the press nor the release of the right button may appear in the expected list.
  QTest::mousePress(&canvas, Qt::RightButton, {}, QPoint(2, 2));
  QTest::mouseRelease(&canvas, Qt::RightButton, {}, QPoint(2, 2));
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
  // The implicit grab keeps reporting outside the canvas, unchanged.
  QMouseEvent drag(QEvent::MouseMove, QPointF(-3.5, 40), QPointF(-3.5, 40), Qt::NoButton,
                   Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
  // Built by hand and sent directly, because QTest::mouseMove takes no buttons or modifiers.
  QApplication::sendEvent(&canvas, &drag);
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::ControlModifier, QPoint(1, 1));

  using E = std::tuple<char, int, int, int>;
  // Positions lose the frame's one pixel: (9, 10) becomes (8, 9), and -3.5 goes to -4 and then -5,
  // with no clamping to the surface. The keys add up as Ctrl 1, Shift 2 and Alt 4, so the drag
  // with Ctrl and Alt gives 5. The held button adds nothing.
  const std::vector<E> expected = {E{'M', 8, 9, 0}, E{'P', 4, 5, 2}, E{'M', -5, 39, 5},
                                   E{'R', 0, 0, 1}};
  EXPECT_EQ(record.events, expected);
}

TEST_F(CanvasMouseTest, SecondPressInTheDoubleClickTimeIsOnlyADoubleClick) {
  // Through the window, so that Qt itself turns the second press into a
  // double click, as the desktop's does.
  QWindow* window = canvas.windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(7, 7));
  std::string kinds = record.kinds();
  // Moves are left out, since events sent through the window may bring some along and only presses
  // and releases matter here.
  std::erase(kinds, 'M');
  EXPECT_EQ(kinds, "PRDR");
  ASSERT_FALSE(record.events.empty());
  EXPECT_EQ(record.events.back(), std::make_tuple('R', 6, 6, 0));

  // Two clicks further apart are two presses.
  record.events.clear();
  // QTest moves its own time stamps past the double-click time after a click, so no waiting is
  // needed between the two.
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(7, 7));
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(7, 7));
  kinds = record.kinds();
  std::erase(kinds, 'M');
  EXPECT_EQ(kinds, "PRPR");
}

// --- PictureBox ---------------------------------------------------------

TEST(PictureBoxTest, KeepsTheExactBytesAndShowsThemStretched) {
  PictureBox box;
  // Less the frame of one pixel, 6 by 4 leaves 4 by 2 for the picture.
  box.setGeometry(0, 0, 6, 4);
  box.setFrameStyle(QFrame::Box | QFrame::Plain);
  box.setLineWidth(1);

  const Bytes redBlue = bmpFile(2, 1, {rgb(255, 0, 0), rgb(0, 0, 255)});
  box.setPicture(redBlue);
  EXPECT_EQ(box.picture(), redBlue);
  ASSERT_EQ(box.shown().size(), QSize(4, 2));
  // Two source pixels over four columns make two columns each, with a hard edge and no blending
  // between red and blue.
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(box.shown().pixel(0, y), qRgb(255, 0, 0));
    EXPECT_EQ(box.shown().pixel(1, y), qRgb(255, 0, 0));
    EXPECT_EQ(box.shown().pixel(2, y), qRgb(0, 0, 255));
    EXPECT_EQ(box.shown().pixel(3, y), qRgb(0, 0, 255));
  }
  EXPECT_EQ(onScreen(box, 1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(onScreen(box, 4, 2), qRgb(0, 0, 255));

  // A new size stretches the same picture again, proportions not kept.
  box.resize(10, 4);
  ASSERT_EQ(box.shown().size(), QSize(8, 2));
  // Eight columns now give each source pixel four, so the colours meet between columns 3 and 4.
  EXPECT_EQ(box.shown().pixel(3, 1), qRgb(255, 0, 0));
  EXPECT_EQ(box.shown().pixel(4, 1), qRgb(0, 0, 255));

  // Bytes that do not decode are kept as they are and show nothing.
  const Bytes junk = {'B', 'M', 0xFF, 0x00, 0x13, 0x37};
  box.setPicture(junk);
  EXPECT_EQ(box.picture(), junk);
  EXPECT_TRUE(box.shown().isNull());
  // Empty bytes take the picture away again.
  box.setPicture({});
  EXPECT_TRUE(box.picture().empty());
  EXPECT_TRUE(box.shown().isNull());
}

// --- Label --------------------------------------------------------------

TEST(LabelTest, ColoursReadBackAsStoredAndPaintAtOnce) {
  struct Case {
    Colour text;
    Colour background;
    QColor shownText;
    QColor shownBackground;
  };
  Label label;
  // Read before a colour is set, so it is the desktop's own text colour and not one of the test's.
  const QColor defaultText = QApplication::palette(&label).color(QPalette::WindowText);
  // One label runs through all the cases. The default stands between two real colours, so it must
  // undo the first and the last must replace it.
  for (const Case& c : {Case{rgb(255, 0, 0), rgb(0, 0, 255), QColor(255, 0, 0), QColor(0, 0, 255)},
                        Case{defaultColour, defaultColour, defaultText, QColor(240, 240, 240)},
                        Case{rgb(1, 2, 3), rgb(4, 5, 6), QColor(1, 2, 3), QColor(4, 5, 6)}}) {
    SCOPED_TRACE(c.text);
    label.setTextColour(c.text);
    label.setBackgroundColour(c.background);
    EXPECT_EQ(label.textColour(), c.text);
    EXPECT_EQ(label.backgroundColour(), c.background);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), c.shownText);
    EXPECT_EQ(label.palette().color(QPalette::Window), c.shownBackground);
  }
  label.resize(20, 10);
  // Set after the label was last laid out and with no explicit update, so the new colour has to
  // reach the next painting by itself.
  label.setBackgroundColour(rgb(0, 255, 0));
  EXPECT_EQ(onScreen(label, 10, 5), qRgb(0, 255, 0));
}

TEST(LabelTest, ReportsALeftPress) {
  Label label;
  label.resize(40, 20);
  QSignalSpy pressed(&label, &Label::leftPressed);
  QTest::mousePress(&label, Qt::RightButton, {}, QPoint(3, 4));
  QTest::mousePress(&label, Qt::LeftButton, Qt::ControlModifier, QPoint(3, 4));
  ASSERT_EQ(pressed.count(), 1);
  // A single report, from the left button: the position and then the keys, with Ctrl as 1 like on
  // the canvas.
  EXPECT_EQ(pressed[0], (QVariantList{3, 4, 1}));
}

TEST(LabelTest, TheSecondPressOfADoubleClickIsNoPress) {
  Label label;
  label.resize(40, 20);
  label.show();
  // The double click is sent to the native window, which has to exist first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
  QSignalSpy pressed(&label, &Label::leftPressed);
  // Through the window, so that Qt itself makes the second press a double click.
  QTest::mouseDClick(label.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(pressed.count(), 1);
}

// --- ColourPicker -------------------------------------------------------

TEST(ColourPickerTest, ClickingAsksForAColour) {
  testing::ScriptedDialogs dialogs;
  // Answers are used up in order; nullopt stands for a cancelled dialog.
  dialogs.colourAnswers = {rgb(10, 20, 30), std::nullopt};
  ColourPicker picker;
  picker.resize(40, 24);
  QSignalSpy changed(&picker, &ColourPicker::colourChanged);

  QTest::mouseClick(&picker, Qt::LeftButton);  // no dialogs yet: nothing happens
  // Passed by address. `dialogs` is declared before the picker and so outlives it.
  picker.setDialogs(&dialogs);
  QTest::mouseClick(&picker, Qt::LeftButton);
  EXPECT_EQ(picker.colour(), rgb(10, 20, 30));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<Colour>(), rgb(10, 20, 30));
  EXPECT_EQ(onScreen(picker, 20, 12), qRgb(10, 20, 30));

  QTest::mouseClick(&picker, Qt::LeftButton);  // cancelled
  EXPECT_EQ(picker.colour(), rgb(10, 20, 30));
  // Cancelling must not report a change, so the count stays where the first choice left it.
  EXPECT_EQ(changed.count(), 1);
  // Two for three clicks, because the first came before there were dialogs to ask.
  EXPECT_EQ(dialogs.colourDialogs, 2);
}

// --- DropTarget ---------------------------------------------------------

struct DragOutcome {
  // Whether each event was accepted when it came back, in the order the events are sent.
  bool entered;
  bool moved;
  bool dropped;
};

// A drag over the middle of `widget`, sent to its native window as the
// desktop sends it, so that Qt itself picks the widget that takes drops.
DragOutcome dragOnto(QWidget& widget, const QMimeData& data) {
  QWidget* window = widget.window();
  // Null until the window has been shown, hence the failure instead of a crash.
  QWindow* native = window->windowHandle();
  if (!native) {
    ADD_FAILURE() << "the window is not shown";
    return {};
  }
  // The events go to the top-level window, so the position has to be in its coordinates.
  const QPoint at = widget.mapTo(window, widget.rect().center());
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(native, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(native, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Sent even if the drag was refused before, so that refusing the drop itself is tested as well.
  QApplication::sendEvent(native, &drop);
  return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
}

class DropTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    first = folder.filePath("a.png");
    // A space and a character outside ASCII, both of which a URL encodes, so the path must be
    // decoded on the way back. The files are never created: only their names travel.
    second = folder.filePath("图 片.jpg");
    window.resize(60, 30);
    registered.setGeometry(0, 0, 20, 20);
    other.setGeometry(30, 0, 20, 20);
    ASSERT_TRUE(target.registerOn(nativeHandle(&registered)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The caller owns the result; the tests put it in a unique_ptr that lives through the whole
  // drag.
  static QMimeData* files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
  }

  QTemporaryDir folder;
  QString first, second;
  // Declared before its two children. Members are destroyed in reverse order, so the children
  // leave the window before it goes. The other way round it would delete them as its own, though
  // they are not on the heap.
  QWidget window;
  QWidget registered{&window};
  QWidget other{&window};
  DropTarget target;
  // Comes after the target it listens to.
  QSignalSpy dropped{&target, &DropTarget::filesDropped};
};

TEST_F(DropTargetTest, FilesDroppedGiveTheirPaths) {
  const std::unique_ptr<QMimeData> one(files({first}));
  const DragOutcome outcome = dragOnto(registered, *one);
  EXPECT_TRUE(outcome.entered);
  EXPECT_TRUE(outcome.moved);
  EXPECT_TRUE(outcome.dropped);
  const std::unique_ptr<QMimeData> two(files({first, second}));
  dragOnto(registered, *two);

  ASSERT_EQ(dropped.count(), 2);
  EXPECT_EQ(dropped[0][0].toString(), QDir::toNativeSeparators(first));
  // A single file gives its bare path, while several give one line each, with "\r\n" after the
  // last one too.
  EXPECT_EQ(dropped[1][0].toString(), QDir::toNativeSeparators(first) + "\r\n" +
                                          QDir::toNativeSeparators(second) + "\r\n");
}

TEST_F(DropTargetTest, OtherDataAndOtherWidgetsAreRefused) {
  QMimeData text;
  text.setText(QStringLiteral("a.png"));
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
  // Neither is a local file: the first is text that only looks like a file name, the second a URL
  // on the web.
  for (const QMimeData* data : {&text, &web}) {
    const DragOutcome outcome = dragOnto(registered, *data);
    EXPECT_FALSE(outcome.entered);
    EXPECT_FALSE(outcome.dropped);
  }

  // Registering turns drops on for that widget alone. With its sibling and the window off, a drag
  // over the sibling finds nobody to take it.
  EXPECT_TRUE(registered.acceptDrops());
  EXPECT_FALSE(other.acceptDrops());
  EXPECT_FALSE(window.acceptDrops());
  const std::unique_ptr<QMimeData> one(files({first}));
  const DragOutcome outcome = dragOnto(other, *one);
  EXPECT_FALSE(outcome.entered);
  EXPECT_FALSE(outcome.dropped);
  EXPECT_EQ(dropped.count(), 0);
  // A null handle is refused through the result.
  EXPECT_FALSE(target.registerOn(nullptr));
}

}  // namespace
}  // namespace morvane
