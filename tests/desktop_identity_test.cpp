// The program as the desktop sees it: its windows' class and app id are the
// menu entry's, and every window carries the program's icon.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "app/about_window.h"
#include "assets/resources.h"
#include "editor_fixture.h"

namespace morvane {
namespace {

// A key of the menu entry's [Desktop Entry] group.
QString desktopEntryKey(const QString& key) {
  QFile entry(QStringLiteral(MORVANE_DESKTOP_ENTRY));
  if (!entry.open(QIODevice::ReadOnly)) return {};
  const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key), QRegularExpression::MultilineOption);
  return line.match(QString::fromUtf8(entry.readAll())).captured(1);
}

TEST(DesktopIdentity, WindowClassAndAppIdAreTheMenuEntrys) {
  const QString entryName = QFileInfo(QStringLiteral(MORVANE_DESKTOP_ENTRY)).fileName();
  // Wayland's app id names the entry's file.
  EXPECT_EQ(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), entryName);
  // X11 docks match WM_CLASS, whose class part is the application name,
  // against StartupWMClass.
  const QString wmClass = desktopEntryKey(QStringLiteral("StartupWMClass"));
  ASSERT_FALSE(wmClass.isEmpty()) << "no StartupWMClass in " << entryName.toStdString();
  EXPECT_EQ(QCoreApplication::applicationName(), wmClass);
  EXPECT_EQ(desktopEntryKey(QStringLiteral("Icon")), QGuiApplication::desktopFileName());
}

QImage iconImage(const QIcon& icon) {
  return icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class WindowIcons : public testing::EditorTest {};

TEST_F(WindowIcons, EveryWindowCarriesTheProgramsIcon) {
  const QImage expected = QImage(windowIconPath).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(expected.size(), QSize(48, 48));

  EXPECT_EQ(iconImage(window.windowIcon()), expected) << "main window";
  AboutWindow about;
  EXPECT_EQ(iconImage(about.windowIcon()), expected) << "About window";
  convert(testing::format16);
  QImage editorIcon;
  ASSERT_TRUE(edit([&](EditorWindow& editor) { editorIcon = iconImage(editor.windowIcon()); }));
  EXPECT_EQ(editorIcon, expected) << "editor window";
  // Message boxes and the file and colour dialogs.
  EXPECT_EQ(iconImage(QApplication::windowIcon()), expected) << "standard dialogs";
}

}  // namespace
}  // namespace morvane
