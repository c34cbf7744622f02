// "转　　换" in a started main window, driven as a user drives it.
#include <QEvent>
#include <QRadioButton>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "icon/conversion.h"
#include "icon/icon_layout.h"
#include "icon_test_support.h"
#include "main_window_driver.h"

namespace morvane::testing {
namespace {

// The 16x16 and 32x32 formats from a dropped picture; the two-size format
// from two pictures chosen in its two dialogs.
TEST(Conversion, EachFormatPatchesTheCanvasesPixelsIntoABlankFile) {
  enum Format { size16, size32, both };
  for (const Format format : {size16, size32, both}) {
    SCOPED_TRACE(format);
    StartedWindow w;
    w.convert(format == size16 ? "16" : format == size32 ? "32" : "16,32", fixture("quadrants.bmp"),
              fixture("pattern.png"));

    const Bytes canvas16 = lastBytes(w.ui.图标画板1->readBack(), 768);
    const Bytes canvas32 = lastBytes(w.ui.图标画板2->readBack(), 3072);
    const ProgramState& s = w.state;
    switch (format) {
      case size16:
        ASSERT_EQ(s.outputIcon.size(), 894u);
        EXPECT_EQ(s.outputIcon, replaceBytes(icon::blankIcon16(), 63, 768, s.icon16));
        EXPECT_EQ(s.icon16, canvas16);
        EXPECT_TRUE(s.icon32.empty());
        break;
      case size32:
        ASSERT_EQ(s.outputIcon.size(), 3262u);
        EXPECT_EQ(s.outputIcon, replaceBytes(icon::blankIcon32(), 63, 3072, s.icon32));
        EXPECT_EQ(s.icon32, canvas32);
        EXPECT_TRUE(s.icon16.empty());
        break;
      case both:
        ASSERT_EQ(s.outputIcon.size(), 4150u);
        EXPECT_EQ(s.outputIcon, replaceBytes(replaceBytes(icon::blankIconBoth(), 79, 768, s.icon16),
                                             951, 3072, s.icon32));
        EXPECT_EQ(s.icon16, canvas16);
        EXPECT_EQ(s.icon32, canvas32);
        // Each image from its own dialog's picture: the quadrants' top-right
        // is blue, the pattern's is not.
        EXPECT_EQ(blockPixel(s.icon16, 16, 15, 0), rgb(0, 0, 255));
        EXPECT_NE(blockPixel(s.icon32, 32, 31, 0), rgb(0, 0, 255));
        break;
    }
    EXPECT_EQ(w.ui.图标画板1->isVisible(), format != size32);
    EXPECT_EQ(w.ui.标签1->isVisible(), format != size32);
    EXPECT_EQ(w.ui.图标画板2->isVisible(), format != size16);
    EXPECT_EQ(w.ui.标签2->isVisible(), format != size16);
    for (const ShownMessage& m : w.dialogs.messages) EXPECT_NE(m.flags, 48) << m.text.toStdString();
  }
}

// 200x100, four quadrants: red, blue over green, yellow. The whole picture
// is squeezed into the square, the bottom row stored first.
TEST(Conversion, WidePictureIsSqueezedIntoTheSquare) {
  for (const int n : {16, 32}) {
    SCOPED_TRACE(n);
    StartedWindow w;
    w.convert(n == 16 ? "16" : "32", fixture("quadrants.bmp"));
    const Bytes& block = n == 16 ? w.state.icon16 : w.state.icon32;
    ASSERT_EQ(block.size(), static_cast<std::size_t>(n * n * 3));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const bool right = x >= n / 2, bottom = y >= n / 2;
        const Colour expected = bottom ? (right ? rgb(255, 255, 0) : rgb(0, 255, 0))
                                       : (right ? rgb(0, 0, 255) : rgb(255, 0, 0));
        ASSERT_EQ(blockPixel(block, n, x, y), expected) << x << "," << y;
      }
  }
}

TEST(Conversion, ConvertingTwiceGivesTheSameBytes) {
  StartedWindow w;
  w.convert("16,32", fixture("photo.jpg"), fixture("pattern.png"));
  const ProgramState first = w.state;
  StartedWindow::click(w.ui.转换);
  EXPECT_EQ(w.state.outputIcon, first.outputIcon);
  EXPECT_EQ(w.state.icon16, first.icon16);
  EXPECT_EQ(w.state.icon32, first.icon32);
}

// Right after start-up the placeholder is the picture; it converts.
TEST(Conversion, PlaceholderConvertsRightAfterStartUp) {
  StartedWindow w;
  StartedWindow::click(w.ui.单选框2);
  StartedWindow::click(w.ui.转换);
  EXPECT_EQ(w.state.outputIcon.size(), 3262u);
  EXPECT_NE(w.state.icon32, lastBytes(icon::freshIconCanvas(32).readBack(), 3072));
}

TEST(Conversion, NoPictureWarnsAndChangesNothing) {
  StartedWindow w;
  StartedWindow::click(w.ui.单选框1);
  StartedWindow::click(w.ui.转换);
  StartedWindow::pressSpace(w.ui.清除);  // the preview box is now empty
  const RoadSnapshot before(w);

  StartedWindow::click(w.ui.转换);
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_TRUE(isWarning(w.dialogs.messages[0], QStringLiteral("你还未载入图像文件！")));
  EXPECT_TRUE(RoadSnapshot(w) == before);
}

TEST(Conversion, NoFormatHidesThePreviewsSilently) {
  StartedWindow w;
  StartedWindow::click(w.ui.转换);
  EXPECT_FALSE(w.ui.图标画板1->isVisible());
  EXPECT_FALSE(w.ui.图标画板2->isVisible());
  EXPECT_FALSE(w.ui.标签1->isVisible());
  EXPECT_FALSE(w.ui.标签2->isVisible());
  EXPECT_TRUE(w.state.outputIcon.empty());
  EXPECT_TRUE(w.state.icon16.empty());
  EXPECT_TRUE(w.state.icon32.empty());
  EXPECT_TRUE(w.dialogs.log.empty());
}

// A dropped picture supplies only the 16x16 image: with no second picture
// the 32x32 image is what the canvas showed before, and switching back to
// 16x16 leaves that block in icon32.
TEST(Conversion, TwoSizesWithADroppedPictureKeepTheCanvasContent) {
  StartedWindow w;
  w.convert("32", fixture("pattern.png"));
  const Bytes earlier32 = w.state.icon32;

  w.drop(fixture("quadrants.bmp"));
  StartedWindow::pressSpace(w.ui.单选框3);
  StartedWindow::click(w.ui.转换);
  EXPECT_EQ(w.state.icon32, earlier32);
  EXPECT_EQ(bytesAt(w.state.outputIcon, 951, 3072), earlier32);
  EXPECT_EQ(blockPixel(w.state.icon16, 16, 0, 0), rgb(255, 0, 0));

  StartedWindow::click(w.ui.单选框1);
  StartedWindow::click(w.ui.转换);
  EXPECT_EQ(w.state.outputIcon.size(), 894u);
  EXPECT_EQ(w.state.icon32, earlier32);
}

// A dropped picture is decoded once for the preview box and the icon sizes;
// 转换 draws from those what decoding its bytes again would give. The same
// bytes put in the box without that decode are converted from scratch, in
// every format, the two-size one with the same bytes as second picture,
// with another, and with none. The JPEGs are decoded at other scales for
// the box than for the icons.
TEST(Conversion, ADroppedPictureConvertsAsItsBytesDecodedAgain) {
  const std::string data = MORVANE_TEST_DATA;
  const std::vector<std::string> pictures = {
      data + "/pictures/photo.jpg",  data + "/jpeg/progressive.jpg", data + "/jpeg/orientation6.jpg",
      data + "/png/rgba16.png",      data + "/png/interlaced.png",   data + "/gif/offset_transparent.gif",
      data + "/pictures/quadrants.bmp", data + "/ico/three_sizes.ico"};
  enum Second { same, other, none };
  for (const std::string& picture : pictures) {
    const QString name = QString::fromStdString(picture);
    const Bytes bytes = readFile(picture).valueOr({});
    ASSERT_FALSE(bytes.empty()) << picture;
    for (const int format : {1, 2, 3})
      for (const Second second : {same, other, none}) {
        if (format != 3 && second != none) continue;
        SCOPED_TRACE(picture + " format " + std::to_string(format) + " second " +
                     std::to_string(second));
        StartedWindow dropped, put;
        dropped.drop(name);
        ASSERT_NE(dropped.ui.图片框1->reducedTo({16, 16}), nullptr);
        ASSERT_NE(dropped.ui.图片框1->reducedTo({32, 32}), nullptr);
        put.ui.图片框1->setPicture(bytes);
        ASSERT_EQ(put.ui.图片框1->reducedTo({16, 16}), nullptr);
        for (StartedWindow* w : {&dropped, &put}) {
          QRadioButton* button = format == 1 ? w->ui.单选框1 : format == 2 ? w->ui.单选框2 : w->ui.单选框3;
          button->setChecked(true);
          if (second == same) w->ui.位图画板2->setBackgroundPicture(bytes);
          if (second == other) w->ui.位图画板2->setBackgroundPicture(pictureBytes("pattern.png"));
          StartedWindow::click(w->ui.转换);
        }
        EXPECT_FALSE(dropped.state.outputIcon.empty());
        EXPECT_EQ(dropped.state.outputIcon, put.state.outputIcon);
        EXPECT_EQ(dropped.state.icon16, put.state.icon16);
        EXPECT_EQ(dropped.state.icon32, put.state.icon32);
        EXPECT_EQ(dropped.ui.图标画板1->readBack(), put.ui.图标画板1->readBack());
        EXPECT_EQ(dropped.ui.图标画板2->readBack(), put.ui.图标画板2->readBack());
      }
  }
}

// The previews are hidden, then shown one by one with their labels.
TEST(Conversion, PreviewsAreHiddenThenShownInOrder) {
  struct Recorder : QObject {
    std::vector<QString> seen;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        seen.push_back((event->type() == QEvent::Show ? "show " : "hide ") + watched->objectName());
      return false;
    }
  };
  StartedWindow w;
  StartedWindow::pressSpace(w.ui.单选框3);
  StartedWindow::click(w.ui.转换);  // the labels are visible from here on
  Recorder recorder;
  for (QWidget* c : {static_cast<QWidget*>(w.ui.图标画板1), static_cast<QWidget*>(w.ui.图标画板2),
                     static_cast<QWidget*>(w.ui.标签1), static_cast<QWidget*>(w.ui.标签2)})
    c->installEventFilter(&recorder);
  StartedWindow::click(w.ui.转换);
  const std::vector<QString> expected = {
      "hide 图标画板1", "hide 图标画板2", "hide 标签1", "hide 标签2",
      "show 图标画板1", "show 标签1",     "show 图标画板2", "show 标签2"};
  EXPECT_EQ(recorder.seen, expected);
}

}  // namespace
}  // namespace morvane::testing
