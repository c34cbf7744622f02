// Leaving the editor: 确定 commits per format, 取消 asks, Esc and the close
// box discard; the saved edited icon as other programs read it.
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "icon/icon_layout.h"
#include "editor_fixture.h"
#include "reader_tools.h"

namespace morvane::testing {
namespace {

using EditorCommitTest = EditorTest;

// The images of an icon file as Qt's own ICO reader sees them.
std::vector<QImage> readIcon(const Bytes& file) {
  // The buffer reads from data in place, so data must outlive the reader. Naming the "ico" format
  // spares the reader from working it out from the content.
  QByteArray data(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer, "ico");
  std::vector<QImage> images;
  // An image the reader cannot jump to is left out, so a damaged entry shows up as a wrong image
  // count in the callers.
  for (int i = 0; i < reader.imageCount(); ++i)
    if (reader.jumpToImage(i)) images.push_back(reader.read());
  return images;
}

TEST_F(EditorCommitTest, OkWithoutPaintingLeavesTheConvertedIconByteForByte) {
  // The three rounds share one fixture; each convert() replaces the icon the round before left
  // behind.
  for (int format : {format16, format32, formatBoth}) {
    SCOPED_TRACE(format);
    convert(format);
    const Bytes converted = state.outputIcon;
    // Taken before the editor opens, to show below that 确定 leaves this panel alone in each format.
    const Bytes shown16 = mainUi.图标画板1->readBack();
    ASSERT_TRUE(edit([&](EditorWindow& editor) {
      QTest::mouseClick(editor.ui.按钮1, Qt::LeftButton);
      EXPECT_FALSE(editor.isVisible());
    }));
    EXPECT_EQ(state.outputIcon, converted);
    // The preview box takes the 16x16 working icon when the format includes that size, so the
    // 32x32 round is skipped; the next check mirrors this for 图标画板2.
    if (format != format32) { EXPECT_EQ(mainUi.图片框1->picture(), state.editIcon16); }
    if (format != format16) { EXPECT_EQ(mainUi.图标画板2->backgroundPicture(), state.editIcon32); }
    EXPECT_EQ(mainUi.图标画板1->readBack(), shown16);
  }
}

TEST_F(EditorCommitTest, SavedIconDiffersOnlyInThePaintedPixel) {
  convert(format16);
  const Bytes converted = state.outputIcon;
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    // Cells are 16 pixels wide here, so 4 * 16 + 8 is the middle of column index 4. Rows are
    // stored bottom up: row index 9 becomes block row 15 - 9 = 6, and 62 header bytes + 6 * 48 + 4
    // * 3 gives offset 362, the pixel's blue byte.
    clickGrid(editor, 4 * 16 + 8, 9 * 16 + 8);  // column 5, row 10 from the top
    QTest::mouseClick(editor.ui.按钮1, Qt::LeftButton);
  }));
  QTemporaryDir folder;
  const QString saved = folder.filePath("edited.ico");
  // The answer has to be queued before the click, because the save dialog is asked during it.
  dialogs.fileAnswers = {saved};
  QTest::mouseClick(mainUi.保存, Qt::LeftButton);

  // A file that cannot be read becomes an empty array, and the size assertion then stops the test
  // before file[854] is indexed.
  const Bytes file = readFile(saved.toStdString()).valueOr({});
  ASSERT_EQ(file.size(), converted.size());
  // Colour bytes 363 to 365 and mask byte 855 (1-based).
  EXPECT_EQ(differingOffsets(converted, file), (std::vector<std::size_t>{362, 363, 364, 854}));
  // bytesAt counts from 1, unlike file[854] below: position 363 is offset 362.
  EXPECT_EQ(bytesAt(file, 363, 3), (Bytes{0, 0, 0}));
  // The mask starts at offset 830 with four bytes to a row, so block row 6 begins at 854. Column 4
  // is the bit 0x80 >> 4 = 0x08.
  EXPECT_EQ(file[854], converted[854] | 0x08);
}

TEST_F(EditorCommitTest, OkInTheTwoSizeFormatPutsBothEditedImagesIntoTheFile) {
  convert(formatBoth);
  const Bytes converted = state.outputIcon;
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    clickGrid(editor, 16 + 8, 16 + 8);  // 16x16 pixel (1, 1)
    // The switch must come between the two clicks: from here the grid has 8-pixel cells and a
    // click edits the 32x32 image.
    QTest::mouseClick(editor.ui.标签2, Qt::LeftButton);
    clickGrid(editor, 30 * 8 + 4, 2 * 8 + 4);  // 32x32 pixel (30, 2)
    QTest::mouseClick(editor.ui.按钮1, Qt::LeftButton);
  }));
  // 38 bytes of directory, 872 for the 16x16 image and 3240 for the 32x32 one.
  ASSERT_EQ(state.outputIcon.size(), 4150u);
  // 16x16: colour 754-756, mask 903; 32x32: colour 3825-3827, mask 4142.
  EXPECT_EQ(differingOffsets(converted, state.outputIcon),
            (std::vector<std::size_t>{753, 754, 755, 902, 3824, 3825, 3826, 4141}));
  EXPECT_EQ(state.outputIcon[902], 0x40);
  // Column 30 lies in the row's fourth mask byte, as its seventh pixel: 0x80 >> 6 = 0x02.
  EXPECT_EQ(state.outputIcon[4141], 0x02);
  EXPECT_EQ(mainUi.图片框1->picture(), state.editIcon16);
  EXPECT_EQ(mainUi.图标画板2->backgroundPicture(), state.editIcon32);
}

TEST_F(EditorCommitTest, OkInTheTwoSizeFormatAfterASingleSizeConversionWritesATwoImageFile) {
  convert(formatBoth);
  convert(format16);  // outputIcon is now a one-image file; icon32 stays
  // Selects the two-size format without converting again, so the editor opens on blocks from two
  // separate conversions.
  QTest::mouseClick(mainUi.单选框3, Qt::LeftButton);
  ASSERT_EQ(state.outputIcon.size(), 894u);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    clickGrid(editor, 5, 5);
    QTest::mouseClick(editor.ui.按钮1, Qt::LeftButton);
  }));
  ASSERT_EQ(state.outputIcon.size(), 4150u);
  // The 38 bytes are the 6-byte icon header and two 16-byte directory entries. The single-size
  // file has one entry, so they cannot come from it.
  EXPECT_EQ(firstBytes(state.outputIcon, 38), firstBytes(icon::blankIconBoth(), 38));
  // The image parts move over whole: a single-size working icon is 22 directory bytes followed by
  // its image, 894 - 22 = 872 here and 3240 for 32x32.
  EXPECT_EQ(bytesAt(state.outputIcon, 39, 872), lastBytes(state.editIcon16, 872));
  EXPECT_EQ(bytesAt(state.outputIcon, 911, 3240), lastBytes(state.editIcon32, 3240));
  const std::vector<QImage> images = readIcon(state.outputIcon);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].size(), QSize(16, 16));
  EXPECT_EQ(images[1].size(), QSize(32, 32));
  // An unpainted pixel of the 32x32 picture, which the later 16x16 conversion must not have
  // disturbed.
  EXPECT_EQ(images[1].convertToFormat(QImage::Format_ARGB32).pixel(7, 20), toQRgb(pattern32(7, 20)));
}

TEST_F(EditorCommitTest, CancelAsksAndClosesOnlyOnYes) {
  convert(format16);
  const Bytes converted = state.outputIcon;
  const Bytes picture = mainUi.图片框1->picture();
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    clickGrid(editor, 5, 5);
    dialogs.messageAnswers = {resultNo};
    QTest::mouseClick(editor.ui.按钮2, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("真的放弃编辑成果？"));
    EXPECT_EQ(dialogs.messages[0].flags, 68);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("信息"));
    EXPECT_TRUE(editor.isVisible());

    clickGrid(editor, 16 + 5, 5);  // painting goes on, the first edit kept
    // The cell table counts rows from the bottom, so index 15 is the top row of the grid.
    EXPECT_EQ(state.cells16[15][0], gridFill);
    EXPECT_EQ(state.cells16[15][1], gridFill);
    // Byte 891 is the first mask byte of the top row: 0x80 from the first click and 0x40 from the
    // second.
    EXPECT_EQ(state.editIcon16[891 - 1], 0xC0);

    dialogs.messageAnswers = {resultYes};
    QTest::mouseClick(editor.ui.按钮2, Qt::LeftButton);
    // The recorded messages add up over the test, so the second question makes two.
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_FALSE(editor.isVisible());
  }));
  // The strokes went into the working icon; the converted file and the preview box stay as they
  // were before the editor opened.
  EXPECT_EQ(state.outputIcon, converted);
  EXPECT_EQ(mainUi.图片框1->picture(), picture);
}

TEST_F(EditorCommitTest, EscAndTheCloseBoxDiscardAtOnce) {
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "close box");
    convert(format32);
    const Bytes converted = state.outputIcon;
    const Bytes background = mainUi.图标画板2->backgroundPicture();
    ASSERT_TRUE(edit([&](EditorWindow& editor) {
      clickGrid(editor, 5, 5);
      if (esc) QTest::keyClick(&editor, Qt::Key_Escape);
      else editor.close();
      EXPECT_FALSE(editor.isVisible());
    }));
    // Unlike 取消, neither way out asks first, even with a pixel painted.
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(state.outputIcon, converted);
    EXPECT_EQ(mainUi.图标画板2->backgroundPicture(), background);
  }
}

// icotool turns the mask into alpha; GdkPixbuf draws the icon through it;
// Qt ignores the mask of 24-bit images, so it shows the colours only.
TEST_F(EditorCommitTest, OtherReadersShowTheEditedPixels) {
  constexpr Colour red = rgb(255, 0, 0);
  convert(format16);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    clickGrid(editor, 2 * 16 + 8, 3 * 16 + 8);  // transparent pixel (2, 3)
    // The colour picker is hidden until the palette pen is chosen, so this click has to precede
    // the one on the picker.
    QTest::mouseClick(editor.ui.单选框2, Qt::LeftButton);
    dialogs.colourAnswers = {red};
    QTest::mouseClick(editor.ui.颜色选择器1, Qt::LeftButton);
    Canvas* grid = editor.ui.画板1;
    QTest::mousePress(grid, Qt::LeftButton, {}, onSurface(*grid, 5 * 16 + 8, 5 * 16 + 8));
    QTest::mouseMove(grid, onSurface(*grid, 6 * 16 + 8, 5 * 16 + 8));  // palette pixels (5, 5), (6, 5)
    QTest::mouseRelease(grid, Qt::LeftButton, {}, onSurface(*grid, 6 * 16 + 8, 5 * 16 + 8));
    QTest::mouseClick(editor.ui.按钮1, Qt::LeftButton);
  }));
  QTemporaryDir folder;
  const QString saved = folder.filePath("edited.ico");
  dialogs.fileAnswers = {saved};
  QTest::mouseClick(mainUi.保存, Qt::LeftButton);
  ASSERT_TRUE(QFile::exists(saved));

  // With maskShown the transparent pixel must have alpha 0, whatever its colour. Without it the
  // pixel is opaque black, since painting it transparent zeroed its colour bytes.
  const auto expectPixels = [&](const QImage& image, bool maskShown) {
    ASSERT_EQ(image.size(), QSize(16, 16));
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (maskShown) { EXPECT_EQ(qAlpha(argb.pixel(2, 3)), 0); }
    else EXPECT_EQ(argb.pixel(2, 3), qRgb(0, 0, 0));
    for (QPoint p : {QPoint(5, 5), QPoint(6, 5)}) EXPECT_EQ(argb.pixel(p), toQRgb(red));
    // Opposite corners have different colours, so an image read upside down or mirrored fails
    // here.
    EXPECT_EQ(argb.pixel(0, 0), toQRgb(pattern16(0, 0)));
    EXPECT_EQ(argb.pixel(15, 15), toQRgb(pattern16(15, 15)));
  };

  const QString extracted = folder.filePath("icotool");
  ASSERT_TRUE(QDir().mkpath(extracted));
  ASSERT_TRUE(runReader("icotool", {"-x", "-o", readerPath(extracted), readerPath(saved)}));
  {
    SCOPED_TRACE("icotool");
    expectPixels(QImage(extracted + "/edited_1_16x16x24.png"), true);
  }

  const QString thumbnail = folder.filePath("pixbuf.png");
  // Asking for 16 pixels matches the icon's own size, so the thumbnail can be compared pixel by
  // pixel without scaling.
  ASSERT_TRUE(runReader("gdk-pixbuf-thumbnailer", {"-s", "16", readerPath(saved), readerPath(thumbnail)}));
  {
    SCOPED_TRACE("GdkPixbuf");
    expectPixels(QImage(thumbnail), true);
  }

  const std::vector<QImage> qtImages = readIcon(readFile(saved.toStdString()).valueOr({}));
  ASSERT_EQ(qtImages.size(), 1u);
  SCOPED_TRACE("QImageReader");
  expectPixels(qtImages[0], false);
}

}  // namespace
}  // namespace morvane::testing
