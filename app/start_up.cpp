#include "app/start_up.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "app/chinese_font.h"
#include "app/translations.h"
#include "assets/resources.h"
#include "core/picture/picture.h"
#include "toolkit/accessibility.h"
#include "toolkit/picture_image.h"

namespace morvane {
namespace {

// Read by our own decoder: Qt's would first look through its image plugins
// and load one, which took more of the start-up than anything but the
// fonts. Decoded once, for every window.
QIcon programIcon() {
  const PictureResult icon = decodePicture(resourceBytes(windowIconPath));
  if (!icon) return QIcon();
  return QIcon(QPixmap::fromImage(toImage(*icon)));
}

}  // namespace

void startUp(QApplication& app) {
  // The menu entry's id, so that docks and task bars tie the windows to
  // it: the app id on Wayland, and on X11 the class part of WM_CLASS
  // (Qt's xcb plugin takes it from the application name).
  const QString id = QStringLiteral(MORVANE_APP_ID);
  QCoreApplication::setApplicationName(id);
  QGuiApplication::setDesktopFileName(id);
  // Every window's icon: the main, About and editor windows, the message
  // boxes and the standard dialogs have none of their own.
  registerArtwork();
  QApplication::setWindowIcon(programIcon());

  installChineseLocale(app);
  installChineseFont();
  installAccessibleRoles();
}

}  // namespace morvane
