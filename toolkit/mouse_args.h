#pragma once
// The arguments of the mouse events: a position in the control's client
// coordinates and the key state.

#include <QPoint>
#include <QPointF>
#include <Qt>

class QWidget;

namespace morvane {

// The key-state bits of a mouse event: 1 Ctrl, 2 Shift, 4 Alt.
int keyState(Qt::KeyboardModifiers modifiers);

// A widget position in client pixels: relative to the inside of the frame,
// rounded down, so a canvas reports drawing-surface pixels.
QPoint clientPosition(const QWidget& control, const QPointF& widgetPosition);

}  // namespace morvane
