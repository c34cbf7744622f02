/*
 * Keeps a drawing surface as large as the area inside the widget's frame and shows it on screen.
 * Every drawing call and paint reaches the surface through current(), which first replaces it if
 * the size has changed. The surface reports changed areas to a listener, which schedules repaints,
 * and paintEvent copies the exposed part. Mouse events leave as signals with their position and
 * keys.
 */
#include "toolkit/canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "toolkit/picture_image.h"

namespace morvane {
namespace {

// A widget smaller than its frame has a negative inside: 1 pixel wide with 2 pixel borders gives
// -3, which becomes 0.
QSize drawingSize(const QRect& contents) {
  return {std::max(0, contents.width()), std::max(0, contents.height())};
}

}  // namespace

Canvas::Canvas(QWidget* parent)
    : QFrame(parent),
      surface_(drawingSize(contentsRect()).width(), drawingSize(contentsRect()).height()) {
  // The surface is the truth and is painted whole, so nothing underneath
  // needs drawing first and a resize only exposes the new part.
  setAttribute(Qt::WA_StaticContents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The editor follows the pointer with no button held.
  setMouseTracking(true);
  watchSurface();
}

void Canvas::drawPicture(const std::optional<Picture>& picture, int left, int top,
                         std::optional<int> width, std::optional<int> height, DrawMode mode) {
  if (picture) current().drawPicture(*picture, left, top, width, height, mode);
}

void Canvas::watchSurface() const {
  // Areas arrive in surface pixels and are shifted past the frame: with a 2 pixel frame, a change
  // at (5, 5) repaints from (7, 7).
  surface_.setChangeListener([this](const Rect& area) {
    const_cast<Canvas*>(this)->update(QRect(area.left, area.top, area.width, area.height)
               .translated(contentsRect().topLeft()));
  });
}

Surface& Canvas::current() const {
  const QSize size = drawingSize(contentsRect());
  if (size.width() == surface_.width() && size.height() == surface_.height()) return surface_;
  Surface resized(size.width(), size.height());
  resized.setBackgroundPlacement(surface_.backgroundPlacement());
  resized.setBackgroundColour(surface_.backgroundColour());
  resized.setBackgroundPicture(surface_.backgroundPicture());
  resized.setPen(surface_.pen());
  resized.setBrushColour(surface_.brushColour());
  surface_ = std::move(resized);
  // The new surface was built without a listener; unless it is attached again, later drawing would
  // not repaint.
  watchSurface();
  // The whole widget must be repainted, since static contents would otherwise keep the old pixels
  // on screen.
  const_cast<Canvas*>(this)->update();
  return surface_;
}

void Canvas::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  current();
}

void Canvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect contents = contentsRect();
  if (contents != rect()) {
    // Opaque painting: the frame's own background is ours to fill.
    painter.save();
    // Limits the fill to the border; the restore lifts the clip again before the frame and the
    // surface are drawn.
    painter.setClipRegion(QRegion(rect()).subtracted(contents));
    painter.fillRect(rect(), palette().window());
    painter.restore();
    drawFrame(&painter);
  }
  const Surface& surface = current();
  // From widget to surface pixels: with a 2 pixel frame, an exposed 10x10 corner becomes the 8x8
  // area at (0, 0).
  const QRect area = (event->rect() & contents)
                         .translated(-contents.topLeft())
                         .intersected(QRect(0, 0, surface.width(), surface.height()));
  if (!area.isEmpty())
    painter.drawImage(area.topLeft() + contents.topLeft(), toImage(surface, area));
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = clientPosition(*this, event->position());
  emit leftPressed(at.x(), at.y(), keyState(event->modifiers()));
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = clientPosition(*this, event->position());
  emit leftReleased(at.x(), at.y(), keyState(event->modifiers()));
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt's default turns this into a second press; it must stay a double click.
  if (event->button() != Qt::LeftButton) return;
  // Qt sends press, release, double click, release, so leftReleased is emitted after doubleClicked
  // too.
  const QPoint at = clientPosition(*this, event->position());
  emit doubleClicked(at.x(), at.y(), keyState(event->modifiers()));
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = clientPosition(*this, event->position());
  emit mouseMoved(at.x(), at.y(), keyState(event->modifiers()));
}

}  // namespace morvane
