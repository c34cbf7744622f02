#pragma once
// A canvas control: a widget that owns a Surface of its drawing-surface
// size (its size less its frame), paints it by a blit, and reports the left
// button and mouse movement in drawing-surface pixels. Promoted in the .ui
// templates; the frame comes from QFrame's shape and line width.

#include <QFrame>

#include "platform/surface.h"

namespace morvane {

class Canvas : public QFrame {
  Q_OBJECT

 public:
  explicit Canvas(QWidget* parent = nullptr);

  Surface& surface() { return surface_; }
  const Surface& surface() const { return surface_; }

  // The drawing operations, each repainting what it changed.
  void drawPicture(const std::optional<Picture>& picture, int left, int top,
                   std::optional<int> width = std::nullopt,
                   std::optional<int> height = std::nullopt, DrawMode mode = DrawMode::Copy);
  void rectangle(int left, int top, int right, int bottom) { surface_.rectangle(left, top, right, bottom); }
  void setPixel(int x, int y, Colour colour) { surface_.setPixel(x, y, colour); }
  void clear() { surface_.clear(); }
  Bytes readBack(std::optional<int> width = std::nullopt,
                 std::optional<int> height = std::nullopt) const {
    return surface_.readBack(width, height);
  }

  void setBackgroundColour(Colour colour) { surface_.setBackgroundColour(colour); }
  Colour backgroundColour() const { return surface_.backgroundColour(); }
  void setBackgroundPicture(const Bytes& bytes) { surface_.setBackgroundPicture(bytes); }
  const Bytes& backgroundPicture() const { return surface_.backgroundPicture(); }
  void setBackgroundPlacement(BackgroundPlacement p) { surface_.setBackgroundPlacement(p); }
  void setPen(const Pen& pen) { surface_.setPen(pen); }
  void setBrushColour(Colour colour) { surface_.setBrushColour(colour); }
  Colour brushColour() const { return surface_.brushColour(); }

 signals:
  // Events -1, -2, -3 and -6: x, y in drawing-surface pixels and the key
  // state (1 Ctrl, 2 Shift, 4 Alt). A second press within the double-click
  // time is a double click, not a press.
  void leftPressed(int x, int y, int keys);
  void leftReleased(int x, int y, int keys);
  void doubleClicked(int x, int y, int keys);
  void mouseMoved(int x, int y, int keys);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  Surface surface_;
};

// The key-state bits of a mouse event.
int keyState(Qt::KeyboardModifiers modifiers);

}  // namespace morvane
