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

namespace {

// The bytes decoded straight to `size`; transparent pixels show the box's
// own ground, the button face. Null when they do not decode.
QImage decodedAt(const Bytes& bytes, QSize size) {
  const StretchedResult decoded = decodeStretched(bytes, {{size.width(), size.height()}});
  if (!decoded) return QImage();
  const std::vector<Colour> ground(
      static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()),
      buttonFaceColour);
  return toImage(decoded->drawings.front().finish(ground), size.width(), size.height());
}

}  // namespace

bool PictureBox::setPictureIfItDecodes(const Bytes& bytes) {
  const QSize size = contentsRect().size();
  QImage image;
  if (size.isEmpty()) {
    // Nothing to show it at yet: decoded only to tell.
    if (!decodeStretched(bytes, std::vector<PictureSize>{})) return false;
  } else {
    image = decodedAt(bytes, size);
    if (image.isNull()) return false;
  }
  bytes_ = bytes;
  shown_ = image;
  shownSize_ = size.isEmpty() ? QSize() : size;
  update();
  return true;
}

const QImage& PictureBox::shown() const {
  const QSize size = contentsRect().size();
  if (size == shownSize_) return shown_;
  shownSize_ = size;
  shown_ = QImage();
  if (bytes_.empty() || size.width() <= 0 || size.height() <= 0) return shown_;
  shown_ = decodedAt(bytes_, size);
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
