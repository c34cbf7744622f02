#pragma once
// A canvas control: a widget that owns a Surface of its drawing-surface
// size (its size less its frame), paints it by a blit, and reports the left
// button and mouse movement in drawing-surface pixels. Promoted in the .ui
// templates; the frame comes from QFrame's shape and line width.

#include <QFrame>

#include "toolkit/mouse_args.h"
#include "core/surface.h"

namespace morvane {

class Canvas : public QFrame {
  Q_OBJECT

 public:
  explicit Canvas(QWidget* parent = nullptr);

  Surface& surface() { return current(); }
  const Surface& surface() const { return current(); }

  // The drawing operations, each repainting what it changed.
  void drawPicture(const std::optional<Picture>& picture, int left, int top,
                   std::optional<int> width = std::nullopt,
                   std::optional<int> height = std::nullopt, DrawMode mode = DrawMode::Copy);
  void rectangle(int left, int top, int right, int bottom) { current().rectangle(left, top, right, bottom); }
  void setPixel(int x, int y, Colour colour) { current().setPixel(x, y, colour); }
  void clear() { current().clear(); }
  Bytes readBack(std::optional<int> width = std::nullopt,
                 std::optional<int> height = std::nullopt) const {
    return current().readBack(width, height);
  }

  void setBackgroundColour(Colour colour) { current().setBackgroundColour(colour); }
  Colour backgroundColour() const { return current().backgroundColour(); }
  void setBackgroundPicture(const Bytes& bytes) { current().setBackgroundPicture(bytes); }
  const Bytes& backgroundPicture() const { return current().backgroundPicture(); }
  void setBackgroundPlacement(BackgroundPlacement p) { current().setBackgroundPlacement(p); }
  void setPen(const Pen& pen) { current().setPen(pen); }
  void setBrushColour(Colour colour) { current().setBrushColour(colour); }
  Colour brushColour() const { return current().brushColour(); }

 signals:
  // The left button pressed, released and double-clicked, and the mouse
  // moved: x, y in drawing-surface pixels and the key state (1 Ctrl,
  // 2 Shift, 4 Alt). A second press within the double-click time is a
  // double click, not a press.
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
  // The surface at the size of the inside of the frame. Qt holds back the
  // resize event of a hidden widget until it is shown, so the size is
  // checked on every use; a new size keeps the settings and starts again
  // from the background.
  Surface& current() const;
  void watchSurface() const;

  mutable Surface surface_;
};

}  // namespace morvane
