#include "app/start_up.h"

#include <QApplication>
#include <QIcon>

#include "app/chinese_font.h"
#include "app/translations.h"
#include "assets/resources.h"
#include "toolkit/accessibility.h"

namespace morvane {

void startUp(QApplication& app) {
  // The menu entry's id, so that docks and task bars tie the windows to
  // it: the app id on Wayland, and on X11 the class part of WM_CLASS
  // (Qt's xcb plugin takes it from the application name).
  const QString id = QStringLiteral(MORVANE_APP_ID);
  QCoreApplication::setApplicationName(id);
  QGuiApplication::setDesktopFileName(id);
  // The main window's template carries the icon; this gives it to the
  // About and editor windows, the message boxes and the standard dialogs.
  registerArtwork();
  QApplication::setWindowIcon(QIcon(windowIconPath));

  installChineseLocale(app);
  installChineseFont();
  installAccessibleRoles();
}

}  // namespace morvane
