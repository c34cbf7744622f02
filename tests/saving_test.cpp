// "保存图标" in a started main window, and morvane-convert beside it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "icon/conversion.h"
#include "icon_test_support.h"
#include "main_window_driver.h"
#include "unreplaceable_file.h"

namespace morvane::testing {
namespace {

// A file that cannot be read comes back as empty bytes, so a save that wrote nothing shows up as a
// mismatch with the built icon.
Bytes fileBytes(const QString& path) { return readFile(path.toStdString()).valueOr({}); }

// The assertion leaves only this helper, not the test that called it. The file closes when the
// helper returns, so the bytes are in place before the window saves over them.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(Saving, NothingBuiltWarnsAndOpensNoDialog) {
  StartedWindow w;
  StartedWindow::click(w.ui.保存);
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_TRUE(isWarning(w.dialogs.messages[0], QStringLiteral("输出图标为空，不能被保存！")));
  EXPECT_TRUE(w.dialogs.fileDialogs.empty());
}

// The file is outputIcon byte for byte (an existing file replaced, not
// appended to), the very file morvane-convert writes for the same
// pictures, and the window is made ready for the next picture.
TEST(Saving, WritesTheBuiltIconAndResetsTheWindow) {
  struct Case {
    QString format, first, second;
    std::size_t length;
  };
  // The lengths are those of 24-bit icons. For 16 pixels: 6 for the header, 16 for one entry, 40
  // for the bitmap header, 16 x 16 x 3 = 768 for colour and 16 x 4 = 64 for the mask, 894 in all.
  // Two sizes share the 6-byte header: 6 + 2 x 16 + 872 + 3240 = 4150.
  const Case cases[] = {
      {"16", fixture("photo.jpg"), "", 894},
      {"32", fixture("quadrants.bmp"), "", 3262},
      {"16,32", fixture("photo.jpg"), fixture("pattern.png"), 4150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.toStdString());
    QTemporaryDir folder;
    const QString target = folder.filePath("icon.ico");
    // Longer than the largest icon here, 4150 bytes, so writing over the old file without
    // truncating it would leave a tail of x.
    writeBytes(target, QByteArray(10000, 'x'));
    StartedWindow w;
    w.convert(c.format, c.first, c.second);
    // Copied now, because a successful save empties outputIcon.
    const Bytes built = w.state.outputIcon;
    ASSERT_EQ(built.size(), c.length);

    w.dialogs.fileAnswers = {folder.filePath("icon")};  // typed without extension
    StartedWindow::click(w.ui.保存);
    const FileDialog& shown = w.dialogs.fileDialogs.back().settings;
    EXPECT_EQ(shown.kind, FileDialogKind::Save);
    EXPECT_EQ(shown.filter, QStringLiteral("图标文件|*.ico"));
    // The dialog is recorded before the scripted answer is filled in, so this is the name the
    // handler proposed, not the one typed.
    EXPECT_EQ(shown.fileName, QString());
    EXPECT_EQ(shown.defaultExtension, QStringLiteral("ico"));
    EXPECT_EQ(fileBytes(target), built);

    EXPECT_TRUE(w.ui.图片框1->picture().empty());
    EXPECT_TRUE(w.ui.位图画板2->backgroundPicture().empty());
    EXPECT_EQ(w.ui.图标画板1->readBack(), icon::freshIconCanvas(16).readBack());
    EXPECT_EQ(w.ui.图标画板2->readBack(), icon::freshIconCanvas(32).readBack());
    EXPECT_EQ(w.ui.图标画板1->isVisible(), c.format != "32");  // visibility kept
    EXPECT_EQ(w.ui.图标画板2->isVisible(), c.format != "16");
    EXPECT_FALSE(w.ui.标签1->isVisible());
    EXPECT_FALSE(w.ui.标签2->isVisible());
    EXPECT_TRUE(w.state.outputIcon.empty());
    EXPECT_TRUE(w.state.icon16.empty());
    EXPECT_TRUE(w.state.icon32.empty());
    // Both messages come from converting two pictures; saving adds none of its own.
    EXPECT_TRUE(w.dialogs.messages.size() == (c.format == "16,32" ? 2u : 0u));

    // The same pictures through the command line.
    QStringList args{"--format=" + c.format};
    if (!c.second.isEmpty()) args << "--second=" + c.second;
    args << c.first << folder.filePath("cli.ico");
    QProcess cli;
    cli.start(QStringLiteral(MORVANE_CONVERT), args);
    // Also false when the program cannot be started, which ends the test before its exit code is
    // read.
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(fileBytes(folder.filePath("cli.ico")), built);

    // Saved: nothing left to save.
    StartedWindow::click(w.ui.保存);
    EXPECT_TRUE(isWarning(w.dialogs.messages.back(), QStringLiteral("输出图标为空，不能被保存！")));
  }
}

// Cancelling keeps the built icon: "保存图标" works again at once.
TEST(Saving, CancelChangesNothing) {
  StartedWindow w;
  w.convert("16", fixture("pattern.png"));
  // Taken after the conversion, so a difference can only come from the save.
  const RoadSnapshot before(w);
  // A null answer is a cancelled dialog; an empty string would be a confirmed one without a name.
  w.dialogs.fileAnswers = {std::nullopt};
  StartedWindow::click(w.ui.保存);
  EXPECT_TRUE(RoadSnapshot(w) == before);
  EXPECT_TRUE(w.dialogs.messages.empty());

  QTemporaryDir folder;
  w.dialogs.fileAnswers = {folder.filePath("again.ico")};
  StartedWindow::click(w.ui.保存);
  EXPECT_EQ(fileBytes(folder.filePath("again.ico")), before.outputIcon);
}

TEST(Saving, ConfirmedEmptyNameWarnsAndKeepsEverything) {
  StartedWindow w;
  w.convert("32", fixture("pattern.png"));
  const RoadSnapshot before(w);
  w.dialogs.fileAnswers = {QString()};
  StartedWindow::click(w.ui.保存);
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_TRUE(isWarning(w.dialogs.messages[0], QStringLiteral("文件名称不能为空！")));
  EXPECT_TRUE(RoadSnapshot(w) == before);
}

// A file that cannot be written is reported; the old file, the window and
// the built icon stay, so the user can save elsewhere.
TEST(Saving, FailedWriteIsReportedAndLosesNothing) {
  QTemporaryDir folder;
  const QString target = folder.filePath("old.ico");
  writeBytes(target, "old icon");
  StartedWindow w;
  w.convert("16,32", fixture("photo.jpg"), fixture("pattern.png"));
  const RoadSnapshot before(w);
  {
    // Held for this one click and destroyed at the end of the block, before the old file is read
    // back.
    const UnreplaceableFile locked(target.toStdString());
    w.dialogs.fileAnswers = {target};
    StartedWindow::click(w.ui.保存);
  }
  ASSERT_EQ(w.dialogs.messages.size(), 3u);  // the two-size intake's two, then this
  EXPECT_TRUE(isWarning(w.dialogs.messages[2], QStringLiteral("图标文件保存失败！")));
  EXPECT_EQ(fileBytes(target), Bytes({'o', 'l', 'd', ' ', 'i', 'c', 'o', 'n'}));
  // No partial or temporary file may stay beside the old one.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"old.ico"});
  EXPECT_TRUE(RoadSnapshot(w) == before);

  // Here the folder is missing, so the save fails without an existing file being involved.
  w.dialogs.fileAnswers = {folder.filePath("no/such/folder/new.ico")};
  StartedWindow::click(w.ui.保存);
  EXPECT_TRUE(isWarning(w.dialogs.messages.back(), QStringLiteral("图标文件保存失败！")));
  EXPECT_TRUE(RoadSnapshot(w) == before);

  // After two failures the same icon is still written whole, without converting again.
  w.dialogs.fileAnswers = {folder.filePath("elsewhere.ico")};
  StartedWindow::click(w.ui.保存);
  EXPECT_EQ(fileBytes(folder.filePath("elsewhere.ico")), before.outputIcon);
}

}  // namespace
}  // namespace morvane::testing
