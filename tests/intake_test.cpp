// Pictures brought into a started main window: dropped, or chosen in the
// open-file dialog.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "icon_test_support.h"
#include "main_window_driver.h"

namespace morvane::testing {
namespace {

const QString pictureFilter =
    QStringLiteral("图像文件|*.bmp;*.jpg;*.gif;*.tif;*.pcx;*.ico;*.cur;*.png|所有文件(*.*)|*.*");
const QString ask16 = QStringLiteral("message: 即将打开欲转换为16x16格式的图像文件。");
const QString ask32 = QStringLiteral("message: 即将打开欲转换为32x32格式的图像文件。");

TEST(Intake, DroppedFileBecomesThePictureWithNoFormatSelected) {
  StartedWindow w;
  w.drop(fixture("pattern.png"));
  EXPECT_EQ(w.ui.图片框1->picture(), pictureBytes("pattern.png"));
  EXPECT_FALSE(w.ui.图片框1->shown().isNull());
  EXPECT_TRUE(w.ui.位图画板2->backgroundPicture().empty());
  EXPECT_TRUE(w.dialogs.log.empty());
}

// Several files dropped together: the first one is taken.
TEST(Intake, SeveralDroppedFilesGiveTheFirst) {
  StartedWindow w;
  w.drop(QStringList{fixture("quadrants.bmp"), fixture("pattern.png")});
  EXPECT_EQ(w.ui.图片框1->picture(), pictureBytes("quadrants.bmp"));
}

TEST(Intake, DroppedFileThatCannotBeReadBlanksThePreview) {
  QTemporaryDir folder;
  QFile(folder.filePath("empty.png")).open(QIODevice::WriteOnly);
  for (const QString& path : {folder.path(), folder.filePath("empty.png")}) {
    SCOPED_TRACE(path.toStdString());
    StartedWindow w;
    w.drop(path);
    EXPECT_TRUE(w.ui.图片框1->picture().empty());
    EXPECT_TRUE(w.ui.图片框1->shown().isNull());
  }
}

TEST(Intake, ChoosingWithNoFormatOnlyWarns) {
  StartedWindow w;
  const Bytes placeholder = w.ui.图片框1->picture();
  StartedWindow::pressSpace(w.ui.选择图片);
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_TRUE(isWarning(w.dialogs.messages[0], QStringLiteral("请先设置图标格式!")));
  EXPECT_TRUE(w.dialogs.fileDialogs.empty());
  EXPECT_EQ(w.ui.图片框1->picture(), placeholder);
  // Set all the same, before the warning.
  EXPECT_EQ(w.window.fileDialog().filter, pictureFilter);
  EXPECT_EQ(w.window.fileDialog().kind, FileDialogKind::Open);
  EXPECT_EQ(w.window.fileDialog().defaultExtension, QString());
}

// One dialog, no message; whatever file is chosen is stored as read.
TEST(Intake, SingleSizeOpensOneDialog) {
  QTemporaryDir folder;
  const QString notes = folder.filePath("notes.txt");
  QFile file(notes);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();

  struct Case {
    bool size16;
    std::optional<QString> answer;
  };
  for (const Case& c : {Case{true, fixture("pattern.png")}, Case{false, notes}, Case{true, std::nullopt}}) {
    StartedWindow w;
    const Bytes placeholder = w.ui.图片框1->picture();
    StartedWindow::click(c.size16 ? w.ui.单选框1 : w.ui.单选框2);
    w.dialogs.fileAnswers = {c.answer};
    StartedWindow::pressSpace(w.ui.选择图片);

    ASSERT_EQ(w.dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(w.dialogs.messages.empty());
    const FileDialog& shown = w.dialogs.fileDialogs[0].settings;
    EXPECT_EQ(shown.filter, pictureFilter);
    EXPECT_EQ(shown.kind, FileDialogKind::Open);
    EXPECT_EQ(shown.defaultExtension, QString());
    EXPECT_EQ(w.ui.图片框1->picture(),
              c.answer ? readFile(c.answer->toStdString()).valueOr({}) : placeholder);
    EXPECT_TRUE(w.ui.位图画板2->backgroundPicture().empty());
  }
}

// Two messages and two dialogs, whatever the user does with the first.
TEST(Intake, TwoSizesAskForEachPictureInTurn) {
  const QString first = fixture("quadrants.bmp");
  const QString second = fixture("pattern.png");
  struct Case {
    bool confirmFirst, confirmSecond;
  };
  for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.confirmFirst << c.confirmSecond);
    StartedWindow w;
    const Bytes placeholder = w.ui.图片框1->picture();
    StartedWindow::pressSpace(w.ui.单选框3);
    w.dialogs.fileAnswers = {c.confirmFirst ? std::optional(first) : std::nullopt,
                             c.confirmSecond ? std::optional(second) : std::nullopt};
    StartedWindow::pressSpace(w.ui.选择图片);

    // The second dialog opens with the first one's confirmed path.
    const std::vector<QString> expected = {ask16, QStringLiteral("dialog: "), ask32,
                                           QStringLiteral("dialog: ") + (c.confirmFirst ? first : "")};
    EXPECT_EQ(w.dialogs.log, expected);
    for (const ShownMessage& m : w.dialogs.messages) {
      EXPECT_EQ(m.flags, 64);
      EXPECT_EQ(m.title, QStringLiteral("打开文件"));
    }
    for (const ShownFileDialog& d : w.dialogs.fileDialogs) EXPECT_EQ(d.settings.filter, pictureFilter);
    EXPECT_EQ(w.ui.图片框1->picture(), c.confirmFirst ? pictureBytes("quadrants.bmp") : placeholder);
    EXPECT_EQ(w.ui.位图画板2->backgroundPicture(),
              c.confirmSecond ? pictureBytes("pattern.png") : Bytes{});
  }
}

// The shared dialog keeps its name: the path last chosen, or the one last
// saved to.
TEST(Intake, TheDialogOpensWithTheNameItLastHeld) {
  QTemporaryDir folder;
  const QString saved = folder.filePath("saved.ico");
  StartedWindow w;
  StartedWindow::click(w.ui.单选框1);
  w.dialogs.fileAnswers = {fixture("pattern.png"), std::nullopt};
  StartedWindow::pressSpace(w.ui.选择图片);
  StartedWindow::pressSpace(w.ui.选择图片);
  EXPECT_EQ(w.dialogs.log.back(), QStringLiteral("dialog: ") + fixture("pattern.png"));

  StartedWindow::click(w.ui.转换);
  w.dialogs.fileAnswers = {saved};
  StartedWindow::click(w.ui.保存);
  StartedWindow::pressSpace(w.ui.选择图片);
  EXPECT_EQ(w.dialogs.log.back(), QStringLiteral("dialog: ") + saved);
  EXPECT_EQ(w.dialogs.fileDialogs.back().settings.filter, pictureFilter);
  EXPECT_EQ(w.dialogs.fileDialogs.back().settings.kind, FileDialogKind::Open);
  EXPECT_EQ(w.dialogs.fileDialogs.back().settings.defaultExtension, QString());
}

// Of a file whose first bytes are no format that is decoded, only those are
// read and kept; the preview shows nothing, and converting gives what the
// whole file would have given. (A second picture that does not decode is
// not kept at all, read whole or not.)
TEST(Intake, AFileNoDecoderReadsIsKeptAsItsFirstBytes) {
  QTemporaryDir folder;
  const QByteArray junk(1000, 'x'), tiff = QByteArray("II*\0", 4) + QByteArray(996, 'y');
  const QString junkPath = folder.filePath("junk.png"), tiffPath = folder.filePath("scan.tif");
  for (const auto& [path, bytes] : {std::pair{junkPath, junk}, std::pair{tiffPath, tiff}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  const auto whole = [](const QByteArray& bytes) { return Bytes(bytes.begin(), bytes.end()); };
  for (const QString& format : {QStringLiteral("16"), QStringLiteral("16,32")}) {
    SCOPED_TRACE(format.toStdString());
    StartedWindow w;
    w.convert(format, junkPath, tiffPath);
    EXPECT_EQ(w.ui.图片框1->picture(), firstBytes(whole(junk), 16));
    EXPECT_TRUE(w.ui.图片框1->shown().isNull());
    EXPECT_EQ(w.dialogs.messages.size(), format == QStringLiteral("16") ? 0u : 2u);

    // The same files held whole, as they were read before.
    StartedWindow before;
    if (format == QStringLiteral("16")) {
      StartedWindow::click(before.ui.单选框1);
    } else {
      StartedWindow::pressSpace(before.ui.单选框3);
      before.ui.位图画板2->setBackgroundPicture(whole(tiff));
    }
    before.ui.图片框1->setPicture(whole(junk));
    StartedWindow::click(before.ui.转换);
    RoadSnapshot kept(w), read(before);
    EXPECT_TRUE(before.ui.图片框1->shown().isNull());
    kept.picture = read.picture;
    EXPECT_TRUE(kept == read);
    EXPECT_EQ(before.dialogs.messages.size(), 0u);
  }
}

// A picture brought in after a conversion does not discard it.
TEST(Intake, NewPictureKeepsTheLastConversion) {
  StartedWindow w;
  StartedWindow::click(w.ui.单选框1);
  StartedWindow::click(w.ui.转换);
  const RoadSnapshot converted(w);
  w.drop(fixture("pattern.png"));
  RoadSnapshot after(w);
  EXPECT_EQ(after.picture, pictureBytes("pattern.png"));
  after.picture = converted.picture;
  EXPECT_TRUE(after == converted);
}

}  // namespace
}  // namespace morvane::testing
