/*
 * Moves a window to the middle of the primary screen's free area, keeping its current size.
 */
#include "toolkit/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace morvane {

void centreOnScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const QSize size = window.size();
  // The area's own origin counts: left 60, width 1860 and an 800-wide window give x 590.
  window.setGeometry(available.left() + (available.width() - size.width()) / 2,
                     available.top() + (available.height() - size.height()) / 2,
                     size.width(), size.height());
}

}  // namespace morvane
