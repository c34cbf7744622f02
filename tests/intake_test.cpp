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

// Labels and pattern lists alternate, parted by "|". The second pair admits files of other kinds,
// so the dialog itself does not keep out a file that is not a picture.
const QString pictureFilter =
    QStringLiteral("图像文件|*.bmp;*.jpg;*.gif;*.tif;*.pcx;*.ico;*.cur;*.png|所有文件(*.*)|*.*");
// In the driver's log a message is "message: " and its text, a file dialog "dialog: " and the name
// it opens with. Both go into one log, so comparing it also checks their order.
const QString ask16 = QStringLiteral("message: 即将打开欲转换为16x16格式的图像文件。");
const QString ask32 = QStringLiteral("message: 即将打开欲转换为32x32格式的图像文件。");
const QString notAPicture = QStringLiteral("无法识别的图像文件！");

TEST(Intake, DroppedFileBecomesThePictureWithNoFormatSelected) {
  StartedWindow w;
  w.drop(fixture("pattern.png"));
  EXPECT_EQ(w.ui.图片框1->picture(), pictureBytes("pattern.png"));
  // The stored bytes and the image drawn from them are checked apart; the right bytes alone would
  // not prove that something is shown.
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

TEST(Intake, ChoosingWithNoFormatOnlyWarns) {
  StartedWindow w;
  // The box holds a picture from the start, so "nothing was taken" means equal to this one, not
  // empty.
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

// One dialog, no message; the picture chosen is stored as read.
TEST(Intake, SingleSizeOpensOneDialog) {
  struct Case {
    bool size16;
    // No value stands for a cancelled dialog.
    std::optional<QString> answer;
  };
  for (const Case& c : {Case{true, fixture("pattern.png")}, Case{false, fixture("photo.jpg")},
                        Case{true, std::nullopt}}) {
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
    // Compared with the file's own bytes: the picture is kept as read, not encoded anew. After a
    // cancel the starting picture stays.
    EXPECT_EQ(w.ui.图片框1->picture(),
              c.answer ? readFile(c.answer->toStdString()).valueOr({}) : placeholder);
    // The 32x32 format also puts its one picture in the first box; the second place is for the
    // two-size format.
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
    // The answers are used in order, one for each dialog, so the first belongs to the 16x16
    // picture and the second to the 32x32 one.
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
    // The two places are filled independently: cancelling one dialog neither stops nor undoes the
    // other choice.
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
  // The first opening chooses a file and the second is cancelled. The log notes the name a dialog
  // opens with, so the second entry shows what the first choice left behind.
  w.dialogs.fileAnswers = {fixture("pattern.png"), std::nullopt};
  StartedWindow::pressSpace(w.ui.选择图片);
  StartedWindow::pressSpace(w.ui.选择图片);
  EXPECT_EQ(w.dialogs.log.back(), QStringLiteral("dialog: ") + fixture("pattern.png"));

  StartedWindow::click(w.ui.转换);
  w.dialogs.fileAnswers = {saved};
  StartedWindow::click(w.ui.保存);
  StartedWindow::pressSpace(w.ui.选择图片);
  EXPECT_EQ(w.dialogs.log.back(), QStringLiteral("dialog: ") + saved);
  // Saving has used this same dialog in between, so choosing a picture must set the filter, kind
  // and extension again for opening.
  EXPECT_EQ(w.dialogs.fileDialogs.back().settings.filter, pictureFilter);
  EXPECT_EQ(w.dialogs.fileDialogs.back().settings.kind, FileDialogKind::Open);
  EXPECT_EQ(w.dialogs.fileDialogs.back().settings.defaultExtension, QString());
}

// Files whose bytes give no picture, in a folder of their own.
struct NotPictures {
  // Must stay the first member: the initialisers below run in order of declaration and write into
  // this folder.
  QTemporaryDir folder;
  QString text = write("notes.txt", "not a picture");
  // A bare TIFF header, whose directory offset, 8, is just where the file ends. The length is
  // given because the text holds zero bytes, at the first of which a plain C string would stop.
  QString tiff = write("scan.tif", QByteArray("II*\0\x08\0\0\0", 8));
  // The start of a real JPEG, so a look at the first bytes alone would not be enough to refuse it.
  QString cutShort = write("cut.jpg", firstHalf(pictureBytes("photo.jpg")));
  QString empty = write("empty.png", QByteArray());
  // Only named, not created, so that reading it fails.
  QString missing = folder.filePath("missing.png");
  QString aFolder = folder.path();

  std::vector<QString> all() const { return {text, tiff, cutShort, empty, missing, aFolder}; }

 private:
  QString write(const char* name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    // EXPECT rather than ASSERT, which can be used only in functions that return void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file is closed, and so flushed, when this returns; the caller gets the path of a
    // finished file.
    return file.fileName();
  }
  static QByteArray firstHalf(const Bytes& bytes) {
    // QByteArray copies the bytes, so the result outlives the temporary passed in.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size() / 2));
  }
};

// A window that has converted in the two-size format and so holds a
// second picture: all that a refused file must leave as it was.
struct ConvertedWindow : StartedWindow {
  ConvertedWindow() {
    convert(QStringLiteral("16,32"), fixture("quadrants.bmp"), fixture("pattern.png"));
    // Clears what the conversion itself logged, so that tests can count messages from zero. The
    // dialog still holds the name last chosen, pattern.png.
    dialogs.log.clear();
    dialogs.messages.clear();
  }
};

// What the preview shows, besides what the snapshot holds.
struct Unchanged {
  RoadSnapshot road;
  QImage shown;
  explicit Unchanged(const StartedWindow& w) : road(w), shown(w.ui.图片框1->shown()) {}
  ::testing::AssertionResult in(const StartedWindow& w) const {
    // A fresh snapshot is compared first, then the preview image, so the failure says which of the
    // two changed.
    if (!(RoadSnapshot(w) == road)) return ::testing::AssertionFailure() << "the road changed";
    if (w.ui.图片框1->shown() != shown) return ::testing::AssertionFailure() << "the preview changed";
    return ::testing::AssertionSuccess();
  }
};

// Dropped, or chosen in the single-size formats' one dialog.
TEST(Intake, FileThatIsNotAPictureIsRefusedWithAWord) {
  const NotPictures files;
  enum class Way { dropped, chosenFor16, chosenFor32 };
  for (const QString& path : files.all())
    for (const Way way : {Way::dropped, Way::chosenFor16, Way::chosenFor32}) {
      SCOPED_TRACE(::testing::Message() << path.toStdString() << ", way " << static_cast<int>(way));
      ConvertedWindow w;
      if (way == Way::chosenFor16) StartedWindow::click(w.ui.单选框1);
      if (way == Way::chosenFor32) StartedWindow::click(w.ui.单选框2);
      // Taken after the format button is pressed, so that the switch of format does not count as a
      // change.
      const Unchanged before(w);
      if (way == Way::dropped) {
        w.drop(path);
      } else {
        w.dialogs.fileAnswers = {path};
        StartedWindow::pressSpace(w.ui.选择图片);
      }
      // Stops the test here if the count is wrong, since the next line reads the first message.
      ASSERT_EQ(w.dialogs.messages.size(), 1u);
      EXPECT_TRUE(isWarning(w.dialogs.messages[0], notAPicture));
      EXPECT_TRUE(before.in(w));
    }
}

// Each of the two files in turn; a second one that reads as nothing is
// stored, as it always was, and empties the second picture.
TEST(Intake, TwoSizesRefuseEachFileThatIsNotAPicture) {
  const NotPictures files;
  const QString good16 = fixture("photo.jpg"), good32 = fixture("quadrants.bmp");
  const QString &text = files.text, &empty = files.empty;
  struct Case {
    QString first, second;
    bool firstRefused, secondRefused;
  };
  // The empty file appears in both places because they differ: refused as the first picture,
  // accepted as the second.
  const Case cases[] = {{text, good32, true, false},
                        {good16, text, false, true},
                        {text, text, true, true},
                        {good16, empty, false, false},
                        {empty, good32, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.first + " then " + c.second).toStdString());
    ConvertedWindow w;
    const Unchanged before(w);
    w.dialogs.fileAnswers = {c.first, c.second};
    StartedWindow::pressSpace(w.ui.选择图片);

    // The first dialog opens with pattern.png, the last file chosen when ConvertedWindow
    // converted.
    std::vector<QString> expected = {ask16, QStringLiteral("dialog: ") + fixture("pattern.png")};
    // A refusal comes straight after its own dialog and does not end the sequence: with two text
    // files the log has six entries, the second question among them.
    if (c.firstRefused) expected.push_back(QStringLiteral("message: ") + notAPicture);
    // The dialog keeps the name of the first file even when that file was refused.
    expected.insert(expected.end(), {ask32, QStringLiteral("dialog: ") + c.first});
    if (c.secondRefused) expected.push_back(QStringLiteral("message: ") + notAPicture);
    EXPECT_EQ(w.dialogs.log, expected);
    for (const ShownMessage& m : w.dialogs.messages) {
      // Skips the two questions, which are messages too but not warnings.
      if (m.text != notAPicture) continue;
      EXPECT_TRUE(isWarning(m, notAPicture));
    }

    // Starts from the state before and replaces only what an accepted file may change, so the
    // comparison also proves that the last conversion is untouched. For the empty second file the
    // expected bytes are empty.
    RoadSnapshot expectedRoad = before.road;
    if (!c.firstRefused) expectedRoad.picture = readFile(c.first.toStdString()).valueOr({});
    if (!c.secondRefused) expectedRoad.secondPicture = readFile(c.second.toStdString()).valueOr({});
    EXPECT_TRUE(RoadSnapshot(w) == expectedRoad);
    // An accepted first file redraws the preview, so the old image is expected only after a
    // refusal.
    if (c.firstRefused) {
      EXPECT_EQ(w.ui.图片框1->shown(), before.shown);
    }
  }
}

// A picture brought in after a conversion does not discard it.
TEST(Intake, NewPictureKeepsTheLastConversion) {
  StartedWindow w;
  StartedWindow::click(w.ui.单选框1);
  // No picture has been chosen, so this converts the one the window starts with.
  StartedWindow::click(w.ui.转换);
  const RoadSnapshot converted(w);
  w.drop(fixture("pattern.png"));
  RoadSnapshot after(w);
  EXPECT_EQ(after.picture, pictureBytes("pattern.png"));
  // With the new picture checked, the old one is put back in the snapshot, so that the comparison
  // below covers everything else it holds.
  after.picture = converted.picture;
  EXPECT_TRUE(after == converted);
}

// Started with files ("Open with", `morvane FILE`): the first is brought in
// as if dropped; without any, nothing changes.
TEST(Intake, FilesGivenAtStartAreTakenAsADrop) {
  struct Case {
    QStringList paths;
    Bytes picture;  // what the preview box then holds
    bool refused;
  };
  // Copied out, since the temporary window is gone at the end of this line.
  const Bytes placeholder = StartedWindow().ui.图片框1->picture();
  // The last case is a file that exists but is a shell script: it is refused with one warning, and
  // the starting picture stays.
  const Case cases[] = {
      {{}, placeholder, false},
      {{fixture("pattern.png")}, pictureBytes("pattern.png"), false},
      {{fixture("quadrants.bmp"), fixture("pattern.png")}, pictureBytes("quadrants.bmp"), false},
      {{QString::fromStdString(std::string(MORVANE_TEST_DATA) + "/make_fixtures.sh")}, placeholder, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paths.join(QStringLiteral(" ")).toStdString());
    StartedWindow w;
    w.window.openFiles(c.paths);
    EXPECT_EQ(w.ui.图片框1->picture(), c.picture);
    EXPECT_TRUE(w.ui.位图画板2->backgroundPicture().empty());
    ASSERT_EQ(w.dialogs.messages.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_TRUE(isWarning(w.dialogs.messages[0], notAPicture));
    }
  }
}

}  // namespace
}  // namespace morvane::testing
