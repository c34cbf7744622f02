// The real dialogs behind the user-dialog seam, answered as a user would,
// and the file dialog's filter and extension rules.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QTreeView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "toolkit/file_dialog.h"
#include "toolkit/file_dialog_columns.h"
#include "toolkit/qt_user_dialogs.h"

namespace morvane {
namespace {

// Runs `answer` on the next modal dialog of type T once it is open.
template <typename T>
void whenOpen(std::function<void(T*)> answer) {
  // Call this before opening the dialog: opening blocks in the dialog's own event loop, and that
  // loop is what fires the timer. The timer has no parent and frees itself once it has found its
  // dialog.
  auto* poll = new QTimer;
  // Captured by value, since whenOpen has returned by the time the timer fires.
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    // A modal widget of another type is passed over and polling goes on. This lets a poll for a
    // message box run while a file dialog is open.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // Stopped before the answer runs: an answer may wait in an event loop of its own, where a
      // running timer would fire again and answer twice. deleteLater, because the timer is still
      // emitting its signal here.
      poll->stop();
      poll->deleteLater();
      answer(dialog);
    }
  });
  poll->start(10);
}

TEST(NameFiltersTest, BarFormBecomesQtForm) {
  struct Case {
    const char* bar;
    QStringList qt;
  };
  // Text alternates between description and patterns. "*.*" turns into "*", which also matches
  // names without a dot. Blanks and empty patterns fall out, so " *.a ; ;*.b;" gives "*.a *.b". A
  // description with empty patterns, or one at the end with none, gives no filter.
  const Case cases[] = {
      {"图像文件|*.bmp;*.jpg|所有文件(*.*)|*.*", {"图像文件 (*.bmp *.jpg)", "所有文件(*.*) (*)"}},
      {"图标文件|*.ico", {"图标文件 (*.ico)"}},
      {"A| *.a ; ;*.b;", {"A (*.a *.b)"}},
      {"无模式||图标文件|*.ico|缺了模式", {"图标文件 (*.ico)"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(qtNameFilters(QString::fromUtf8(c.bar)), c.qt) << c.bar;
}

TEST(NameFiltersTest, DefaultExtensionOnlyWhenTheNameHasNone) {
  struct Case {
    const char* name;
    const char* extension;
    const char* expected;
  };
  // Only a dot in the last part of the path counts as an extension, so "/tmp/a.b/icon" still gets
  // one. The extension may come with its own dot, which is not doubled. An empty name stays empty
  // and does not become ".ico".
  const Case cases[] = {
      {"/tmp/icon", "ico", "/tmp/icon.ico"},     {"/tmp/icon.png", "ico", "/tmp/icon.png"},
      {"/tmp/a.b/icon", "ico", "/tmp/a.b/icon.ico"}, {"/tmp/icon", "", "/tmp/icon"},
      {"icon", ".ico", "icon.ico"},              {"", "ico", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(withDefaultExtension(c.name, c.extension), QString(c.expected)) << c.name;
}

// What the box showed, copied while it was open, because the box cannot be asked once messageBox
// has returned.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

// Shows a real message box and answers it with `answer`.
int answerMessage(int flags, const std::function<void(QMessageBox*)>& answer, SeenBox* seen = nullptr) {
  // Set up first, as messageBox below returns only after the box is answered. For the same reason
  // `seen` may point to a local of the caller.
  whenOpen<QMessageBox>([answer, seen](QMessageBox* box) {
    // Recorded before the answer, which closes the box.
    if (seen) {
      seen->title = box->windowTitle();
      seen->text = box->text();
      seen->icon = box->icon();
      for (QAbstractButton* button : box->buttons()) seen->buttons << button->text();
    }
    answer(box);
  });
  QtUserDialogs dialogs;
  // The "<b>" has to come back from the box's text exactly as written.
  return dialogs.messageBox(QStringLiteral("确定要保存吗？<b>"), flags, QStringLiteral("信息："));
}

TEST(QtMessageBoxTest, YesOnFlags68GivesYes) {
  SeenBox seen;
  const int result = answerMessage(68, [](QMessageBox* box) {
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    // With no parent window the box has to block the whole application, hence the check of its
    // modality above.
    EXPECT_EQ(box->parentWidget(), nullptr);
    box->button(QMessageBox::Yes)->click();
  }, &seen);
  EXPECT_EQ(result, resultYes);
  EXPECT_EQ(seen.title, QStringLiteral("信息："));
  EXPECT_EQ(seen.text, QStringLiteral("确定要保存吗？<b>"));
  EXPECT_EQ(seen.icon, QMessageBox::Information);
  ASSERT_EQ(seen.buttons.size(), 2);
  // With Qt's Chinese translation installed the buttons read in Chinese.
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (QFile::exists(translations + QStringLiteral("/qtbase_zh_CN.qm"))) {
    // Looked for in the joined texts, so neither the order of the buttons nor a shortcut letter
    // beside the word matters.
    EXPECT_TRUE(seen.buttons.join(u' ').contains(QStringLiteral("是")))
        << seen.buttons.join(u' ').toStdString();
  }
}

TEST(QtMessageBoxTest, EveryButtonGivesItsResult) {
  struct Case {
    int flags;
    QMessageBox::StandardButton click;
    int expected;
    QMessageBox::Icon icon;
  };
  using B = QMessageBox;
  // The flags are a button set plus an icon. 51 is 48 + 3, the warning icon with the set that has
  // Yes, and 69 is 64 + 5, the information icon with the set that has Retry. Flags below 16 show
  // no icon.
  const Case cases[] = {
      {0, B::Ok, resultOk, B::NoIcon},           {17, B::Cancel, resultCancel, B::Critical},
      {34, B::Abort, resultAbort, B::Question},  {2, B::Retry, resultRetry, B::NoIcon},
      {2, B::Ignore, resultIgnore, B::NoIcon},   {51, B::Yes, resultYes, B::Warning},
      {4, B::No, resultNo, B::NoIcon},           {69, B::Retry, resultRetry, B::Information},
  };
  for (const Case& c : cases) {
    SeenBox seen;
    // button() returns null for a button the box lacks, so each case must click one that belongs
    // to the set its flags choose.
    EXPECT_EQ(answerMessage(c.flags, [&c](QMessageBox* box) { box->button(c.click)->click(); }, &seen),
              c.expected)
        << c.flags;
    EXPECT_EQ(seen.icon, c.icon) << c.flags;
  }
}

TEST(QtMessageBoxTest, EscapeAndTheCloseBoxGiveCancelOrTheSafeAnswer) {
  struct Case {
    int flags;
    int expected;
  };
  const auto escape = [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); };
  // A set that has Cancel gives Cancel, and a lone OK gives Ok. Sets without Cancel give the
  // answer that does nothing: Abort for 2 and No for 68, which is 64 + 4.
  for (const Case& c : {Case{48, resultOk}, Case{64, resultOk}, Case{1, resultCancel},
                        Case{2, resultAbort}, Case{3, resultCancel}, Case{68, resultNo},
                        Case{5, resultCancel}}) {
    SeenBox seen;
    EXPECT_EQ(answerMessage(c.flags, escape, &seen), c.expected) << c.flags;
    // The warning icon on its own; the test above sees it only as part of 51.
    if (c.flags == 48) {
      EXPECT_EQ(seen.icon, QMessageBox::Warning);
    }
  }
  // close() takes the way of the title bar's button instead of the key's, and must end in the same
  // answers.
  EXPECT_EQ(answerMessage(4, [](QMessageBox* box) { box->close(); }), resultNo);
  EXPECT_EQ(answerMessage(3, [](QMessageBox* box) { box->close(); }), resultCancel);
}

TEST(QtColourDialogTest, StartsFromTheColourAndGivesThePickedOne) {
  QtUserDialogs dialogs;
  // Goes in as the colour to start from and comes out as the colour picked.
  Colour colour = rgb(255, 0, 0);
  QColor start;
  whenOpen<QColorDialog>([&start](QColorDialog* dialog) {
    start = dialog->currentColor();
    dialog->setCurrentColor(QColor(10, 20, 30));
    dialog->accept();
  });
  ASSERT_TRUE(dialogs.chooseColour(&colour));
  EXPECT_EQ(start, QColor(255, 0, 0));
  EXPECT_EQ(colour, rgb(10, 20, 30));

  whenOpen<QColorDialog>([](QColorDialog* dialog) {
    // Changes the colour inside the dialog before cancelling, so the check below proves that a
    // cancelled choice does not leak out.
    dialog->setCurrentColor(QColor(1, 2, 3));
    dialog->reject();
  });
  EXPECT_FALSE(dialogs.chooseColour(&colour));
  EXPECT_EQ(colour, rgb(10, 20, 30));
}

// --- the file dialog ----------------------------------------------------

class QtFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // The capitals in "a.JPG" serve the test that patterns ignore case.
    for (const char* name : {"a.JPG", "b.jpg", "c.png"}) {
      QFile file(folder.filePath(QString::fromUtf8(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // One byte each: the details test expects the size of c.png to read as 1 byte.
      file.write("x");
    }
  }
  // The dialog gives back names with the platform's separators, so expected paths are written the
  // same way.
  QString path(const char* name) const {
    return QDir::toNativeSeparators(folder.filePath(QString::fromUtf8(name)));
  }

  // Each test gets a fresh folder, since GoogleTest builds a new fixture object for each one. It
  // is removed with the fixture.
  QTemporaryDir folder;
  QtUserDialogs dialogs;
};

// The dialog's Open or Save button.
QAbstractButton* acceptButton(QFileDialog* dialog) {
  // "buttonBox", like "listView" and "fileNameEdit" below, is the object name Qt's own file dialog
  // gives its part. A native dialog has no such children, so these helpers need
  // DontUseNativeDialog.
  auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (buttons)
    for (QAbstractButton* button : buttons->buttons())
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
  ADD_FAILURE() << "no Open or Save button";
  return nullptr;
}

// Clicks the button instead of calling accept(), so that the dialog goes the way of a user's
// click.
void confirm(QFileDialog* dialog) {
  if (QAbstractButton* button = acceptButton(dialog)) button->click();
}

// The names the dialog lists in its folder, once it has read the folder.
QStringList listed(QFileDialog* dialog) {
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  if (!view) return {};
  QStringList names;
  // Qt reads the folder in the background, so the rows arrive some time after the dialog opens.
  const bool read = QTest::qWaitFor([&] {
    // The condition runs many times and must start each round from an empty list and the current
    // root.
    names.clear();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
      names << view->model()->index(row, 0, root).data().toString();
    // Two names are the fewest a caller expects. A caller that needs more has to wait around this
    // function, as the Open test does for its four.
    return names.size() >= 2;
  });
  EXPECT_TRUE(read);
  // Sorted so that the comparisons do not depend on the order in the view.
  names.sort();
  return names;
}

TEST_F(QtFileDialogTest, OpenListsPatternsWithoutRegardToCase) {
  FileDialog settings;
  settings.kind = FileDialogKind::Open;
  settings.filter = QStringLiteral("图像文件|*.jpg|所有文件(*.*)|*.*");
  settings.fileName = folder.filePath(QStringLiteral("b.jpg"));
  // A fourth file, which "*.jpg" must hide and "all files" must show.
  QFile noExtension(folder.filePath(QStringLiteral("noext")));
  ASSERT_TRUE(noExtension.open(QIODevice::WriteOnly));
  noExtension.close();
  QStringList names, allNames;
  whenOpen<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    // The type box shows the descriptions as the filter gives them.
    EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
    names = listed(dialog);
    // Typed into the name box over the listed b.jpg (selectFile leaves the
    // box alone while it has the focus, as it has on Windows).
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_TRUE(name != nullptr && list != nullptr);
    // The given name's file is selected once the folder is read, which may
    // come after the listing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->selectionModel()->hasSelection(); }));
    // Cleared before the name is typed, so that the accepted file comes from the name box and not
    // from the b.jpg still selected.
    list->clearSelection();
    name->setText(QStringLiteral("a.JPG"));
    confirm(dialog);
  });
  ASSERT_TRUE(dialogs.showFileDialog(settings));
  EXPECT_EQ(names, (QStringList{"a.JPG", "b.jpg"}));
  EXPECT_EQ(settings.fileName, path("a.JPG"));

  // Cancelling keeps the name. "All files" lists names without an
  // extension too.
  const QString before = settings.fileName;
  whenOpen<QFileDialog>([&](QFileDialog* dialog) {
    dialog->selectNameFilter(dialog->nameFilters().back());
    // listed() is content with two names, which the old filter's list already has, so it is called
    // again until the new filter has brought all four.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (allNames = listed(dialog)).size() == 4; }));
    dialog->reject();
  });
  EXPECT_FALSE(dialogs.showFileDialog(settings));
  EXPECT_EQ(settings.fileName, before);
  EXPECT_EQ(allNames, (QStringList{"a.JPG", "b.jpg", "c.png", "noext"}));
}

TEST_F(QtFileDialogTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
  FileDialog settings;
  settings.kind = FileDialogKind::Save;
  settings.filter = QStringLiteral("图标文件|*.ico");
  settings.defaultExtension = QStringLiteral("ico");
  settings.fileName = folder.filePath(QStringLiteral("新图标"));
  whenOpen<QFileDialog>([](QFileDialog* dialog) {
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // The name box shows the name without its folder, and without the extension, which is added on
    // accepting.
    EXPECT_EQ(name->text(), QStringLiteral("新图标"));
    confirm(dialog);
  });
  ASSERT_TRUE(dialogs.showFileDialog(settings));
  EXPECT_EQ(settings.fileName, path("新图标.ico"));

  // An existing file: the dialog asks, and "No" leaves it open.
  settings.fileName = folder.filePath(QStringLiteral("c.png"));
  bool asked = false;
  whenOpen<QFileDialog>([&asked](QFileDialog* dialog) {
    // Has to be set up before confirm(), which does not return until the question has been
    // answered.
    whenOpen<QMessageBox>([&asked](QMessageBox* question) {
      asked = true;
      question->button(QMessageBox::No)->click();
    });
    confirm(dialog);
    EXPECT_TRUE(dialog->isVisible());
    // A poll answers one dialog only, so the second question needs a new one.
    whenOpen<QMessageBox>([](QMessageBox* question) { question->button(QMessageBox::Yes)->click(); });
    confirm(dialog);
  });
  ASSERT_TRUE(dialogs.showFileDialog(settings));
  EXPECT_TRUE(asked);
  // The name had an extension already, so the default "ico" is not added, even under a filter of
  // "*.ico".
  EXPECT_EQ(settings.fileName, path("c.png"));
}

TEST(FileSizeTextTest, BytesThenTheUnitsChineseWindowsShows) {
  struct Case {
    qint64 bytes;
    const char* text;
  };
  // Below 1024 the count is whole, with thousands separators; above, two decimals: 5000 / 1024 =
  // 4.88. The unit is chosen before rounding, so one byte short of a megabyte reads 1,024.00 KB
  // and not 1.00 MB. TB is the largest unit: 5 << 50 bytes are 5 * 1024 TB.
  const Case cases[] = {
      {0, "0 字节"},          {63, "63 字节"},       {1023, "1,023 字节"},
      {1024, "1.00 KB"},      {5000, "4.88 KB"},     {1024 * 1024 - 1, "1,024.00 KB"},
      {1536 * 1024, "1.50 MB"}, {3LL << 30, "3.00 GB"}, {5LL << 50, "5,120.00 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(fileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST_F(QtFileDialogTest, DetailsReadInChineseAndFitTheirColumns) {
  // A folder has a type but no size, which gives the row with an empty first text.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("示例文件夹")));
  QFile large(folder.filePath(QStringLiteral("large.bmp")));
  ASSERT_TRUE(large.open(QIODevice::WriteOnly));
  large.write(QByteArray(5000, 'x'));
  large.close();
  FileDialog settings;
  settings.filter = QStringLiteral("所有文件(*.*)|*.*");
  settings.fileName = folder.filePath(QStringLiteral("c.png"));

  QMap<QString, QStringList> rows;  // name: size, type, date
  QStringList cut;
  int columnsWidth = 0, room = 0;
  whenOpen<QFileDialog>([&](QFileDialog* dialog) {
    dialog->setViewMode(QFileDialog::Detail);
    auto* details = dialog->findChild<QTreeView*>();
    ASSERT_NE(details, nullptr);
    QHeaderView* header = details->header();
    // Reads what the details show, once the folder is read and the columns
    // laid out for it.
    const auto read = [&] {
      // Runs again on each round of the wait, so what an earlier round saw is dropped first.
      rows.clear();
      cut.clear();
      const QModelIndex root = details->rootIndex();
      for (int row = 0; row < details->model()->rowCount(root); ++row) {
        QStringList texts;
        // Column 0, the name, is the key of the row and is left out of the width check.
        for (int column = 1; column <= 3; ++column) {
          const QString text = details->model()->index(row, column, root).data().toString();
          texts << text;
          if (details->fontMetrics().horizontalAdvance(text) > header->sectionSize(column)) cut << text;
        }
        rows[details->model()->index(row, 0, root).data().toString()] = texts;
      }
      columnsWidth = header->length();
      room = details->viewport()->width();
      // Five rows are the three files of SetUp, the folder and large.bmp. The columns must also
      // fit the view side by side, without scrolling.
      return rows.size() == 5 && cut.isEmpty() && columnsWidth <= room;
    };
    // What it shows then, or at the time-out, is what the checks below see.
    (void)QTest::qWaitFor(read);
    dialog->reject();
  });
  EXPECT_FALSE(dialogs.showFileDialog(settings));

  // Stops here if rows are missing, as the checks below look them up by name.
  ASSERT_EQ(rows.size(), 5) << rows.keys().join(u' ').toStdString();
  // Size and type, as "size | type".
  const auto sizeAndType = [&](const char* name) {
    return rows[QString::fromUtf8(name)].mid(0, 2).join(QStringLiteral(" | ")).toStdString();
  };
  EXPECT_EQ(sizeAndType("示例文件夹"), " | 文件夹");
  EXPECT_EQ(sizeAndType("large.bmp"), "4.88 KB | Windows BMP 图像");
  EXPECT_EQ(sizeAndType("c.png"), "1 字节 | PNG 图像");
  // Dates as the locale writes them short: year first, 24 hours.
  const QRegularExpression date(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}$"));
  // The date is the third text of a row. Month, day and hour may have one digit but minutes need
  // two, so 2024/3/5 9:07 passes.
  for (auto row = rows.cbegin(); row != rows.cend(); ++row)
    EXPECT_TRUE(date.match(row.value().at(2)).hasMatch()) << row.value().at(2).toStdString();
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u',').toStdString();
  EXPECT_LE(columnsWidth, room);
}

}  // namespace
}  // namespace morvane
