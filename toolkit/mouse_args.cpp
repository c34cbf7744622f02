/*
 * Reduces Qt's modifier flags and fractional widget positions to plain integers.
 */
#include "toolkit/mouse_args.h"

#include <QWidget>
#include <cmath>

namespace morvane {

int keyState(Qt::KeyboardModifiers modifiers) {
  int keys = 0;
  if (modifiers & Qt::ControlModifier) keys |= 1;
  if (modifiers & Qt::ShiftModifier) keys |= 2;
  if (modifiers & Qt::AltModifier) keys |= 4;
  return keys;
}

QPoint clientPosition(const QWidget& control, const QPointF& widgetPosition) {
  // Flooring rounds positions outside the widget downwards too: -0.5 becomes -1, where a bare cast
  // would give 0.
  const QPoint origin = control.contentsRect().topLeft();
  return {static_cast<int>(std::floor(widgetPosition.x())) - origin.x(),
          static_cast<int>(std::floor(widgetPosition.y())) - origin.y()};
}

}  // namespace morvane
