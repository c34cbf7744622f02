/*
 * Decodes a picture once, when its bytes are set, and stretches it to the client area only when
 * the image is asked for, keeping the result until the bytes or the size change.
 */
#include "platform/picture_box.h"

#include <QPainter>

#include "platform/area_average.h"
#include "platform/picture_image.h"

namespace morvane {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {}

void PictureBox::setPicture(const Bytes& bytes) {
  bytes_ = bytes;
  decoded_ = decodePicture(bytes_);
  // A null image has size 0x0, which matches no drawable area, so the next shown() stretches anew
  // even at an unchanged size.
  shown_ = QImage();
  update();
}

const QImage& PictureBox::shown() const {
  const QSize size = contentsRect().size();
  if (!decoded_ || size.width() <= 0 || size.height() <= 0) {
    shown_ = QImage();
  } else if (shown_.size() != size) {
    // Transparent pixels show the box's own ground, the button face.
    const std::vector<Colour> ground(
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()),
        buttonFaceColour);
    shown_ = toImage(stretchOver(*decoded_, size.width(), size.height(), ground), size.width(),
                     size.height());
  }
  return shown_;
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  const QImage& image = shown();
  // With nothing decoded or no room inside the frame, only the frame is drawn.
  if (image.isNull()) return;
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), image);
}

}  // namespace morvane
