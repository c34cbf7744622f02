#include "toolkit/picture_box.h"

#include <QPainter>

#include "toolkit/picture_image.h"
#include "core/stretched_decode.h"

namespace morvane {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {}

void PictureBox::setPicture(const Bytes& bytes) {
  bytes_ = bytes;
  shown_ = QImage();
  shownSize_ = QSize();
  update();
}

const QImage& PictureBox::shown() const {
  const QSize size = contentsRect().size();
  if (size == shownSize_) return shown_;
  shownSize_ = size;
  shown_ = QImage();
  if (bytes_.empty() || size.width() <= 0 || size.height() <= 0) return shown_;
  if (const auto decoded = decodeStretched(bytes_, {{size.width(), size.height()}})) {
    // Transparent pixels show the box's own ground, the button face.
    const std::vector<Colour> ground(
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()),
        buttonFaceColour);
    shown_ = toImage(decoded->drawings.front().finish(ground), size.width(), size.height());
  }
  return shown_;
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  const QImage& image = shown();
  if (image.isNull()) return;
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), image);
}

}  // namespace morvane
