// The About window: its template, and how it opens from the main window,
// blocks it, and closes on Esc.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/about_window.h"
#include "app/main_window.h"
#include "main_window_controls.h"
#include "assets/resources.h"
#include "scripted_dialogs.h"

namespace morvane {
namespace {

TEST(AboutWindowTest, ShowsTheUsageStepsOverItsPicture) {
  AboutWindow about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));

  EXPECT_TRUE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
  // A window of its own, with a task-bar button, not a dialog.
  EXPECT_EQ(about.windowType(), Qt::Window);
  EXPECT_EQ(about.size(), QSize(288, 176));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(about.geometry().topLeft(),
            QPoint(screen.left() + (screen.width() - 288) / 2,
                   screen.top() + (screen.height() - 176) / 2));

  EXPECT_EQ(about.ui.图片框1->geometry(), QRect(-1, 0, 290, 176));
  EXPECT_EQ(about.ui.图片框1->picture(), resourceBytes(aboutPicturePath));
  EXPECT_EQ(about.ui.图片框1->shown().size(), QSize(290, 176));

  struct Row {
    QLabel* label;
    QRect geometry;
    QString text;
    QColor colour;
    int pixelSize;
  };
  const Row rows[] = {
      {about.ui.透明标签1, {14, 12, 288, 144},
       QStringLiteral("使用方法：\r\n\r\n1、选择生成ICO图标的大小；\r\n\r\n2、将要转换的图片拖入到预览框内；"
                      "\r\n\r\n3、点击转换按钮开始转换；\r\n\r\n4、点击保存按钮保存生成好的ICO图标；")
           .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
       QColor(255, 0, 0), 14},
      {about.ui.透明标签2, {113, 146, 144, 24}, QStringLiteral("ESC关闭本窗口"),
       QColor(255, 0, 255), 19},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label->objectName().toStdString());
    EXPECT_EQ(row.label->parentWidget(), about.ui.图片框1);
    EXPECT_EQ(row.label->geometry(), row.geometry);
    QTextDocument shown;  // what the label shows, without its line spacing
    shown.setHtml(row.label->text());
    EXPECT_EQ(shown.toPlainText(), row.text);
    EXPECT_EQ(row.label->font().pixelSize(), row.pixelSize);
    EXPECT_TRUE(row.label->font().bold());
    EXPECT_EQ(row.label->palette().color(QPalette::WindowText), row.colour);
  }

  // Transparent: inside the labels but between the letters, the window
  // shows the picture itself.
  // (The picture box starts one pixel left of the window.)
  const QImage window = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage& picture = about.ui.图片框1->shown();
  for (QPoint p : {QPoint(280, 20), QPoint(200, 33), QPoint(254, 150), QPoint(254, 160)})
    EXPECT_EQ(window.pixel(p) & 0xFFFFFFu, picture.pixel(p + QPoint(1, 0)) & 0xFFFFFFu)
        << p.x() << "," << p.y();
}

// While the About window is up, the main window's buttons do nothing;
// Esc then closes the About window and the main window is as it was.
TEST(AboutWindowTest, OpensModallyFromTheMainWindowAndClosesOnEsc) {
  ProgramState state;
  testing::ScriptedDialogs dialogs;
  MainWindow main(state, dialogs);
  const testing::MainControls mainUi{main};
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

  QPointer<QWidget> seen;
  bool modal = false;
  int aboutWindows = 0;
  auto clickOnMain = [&main](QWidget* control) {
    QTest::mouseClick(main.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(&main, control->rect().center()));
  };
  QTimer hang;  // a window that would not close fails instead of blocking
  hang.setSingleShot(true);
  QObject::connect(&hang, &QTimer::timeout, [] {
    if (QWidget* open = QApplication::activeModalWidget()) open->close();
  });
  hang.start(5000);

  QTimer::singleShot(0, &main, [&] {  // runs once the About window is up
    seen = QApplication::activeModalWidget();
    modal = seen && seen->isModal() && seen->windowModality() == Qt::ApplicationModal;
    // Real clicks through the main window's native window, which the
    // toolkit must refuse: no format chosen, no second About window.
    clickOnMain(mainUi.单选框1);
    clickOnMain(mainUi.关于软件);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<AboutWindow*>(top) && top->isVisible()) ++aboutWindows;
    if (seen) QTest::keyClick(seen, Qt::Key_Escape);
  });
  mainUi.关于软件->click();  // returns when the About window has closed

  EXPECT_TRUE(hang.isActive()) << "the About window did not close on Esc";
  ASSERT_TRUE(modal);
  EXPECT_EQ(aboutWindows, 1);
  EXPECT_FALSE(mainUi.单选框1->isChecked());
  EXPECT_EQ(seen, nullptr);  // destroyed once closed
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(mainUi.图片框1->picture(), resourceBytes(placeholderPicturePath));
}

}  // namespace
}  // namespace morvane
