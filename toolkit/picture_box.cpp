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
  reducedSizes_.clear();
  reductions_.clear();
  update();
}

namespace {

// A drawing of the bytes at `size` as shown: transparent pixels show the
// box's own ground, the button face.
QImage imageOf(const AreaReducer& drawing, QSize size) {
  const std::vector<Colour> ground(
      static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()),
      buttonFaceColour);
  return toImage(drawing.finish(ground), size.width(), size.height());
}

// The bytes decoded straight to `size`. Null when they do not decode.
QImage decodedAt(const Bytes& bytes, QSize size) {
  const StretchedResult decoded = decodeStretched(bytes, {{size.width(), size.height()}});
  if (!decoded) return QImage();
  return imageOf(decoded->drawings.front(), size);
}

}  // namespace

bool PictureBox::setPictureIfItDecodes(const Bytes& bytes, const std::vector<PictureSize>& alsoAt) {
  // One decode for what is shown and `alsoAt`; with nothing to show it at
  // yet, for `alsoAt` alone, and to tell.
  const QSize size = contentsRect().size();
  std::vector<PictureSize> sizes;
  if (!size.isEmpty()) sizes.push_back({size.width(), size.height()});
  sizes.insert(sizes.end(), alsoAt.begin(), alsoAt.end());
  StretchedResult decoded = decodeStretched(bytes, sizes);
  if (!decoded) return false;
  std::vector<AreaReducer>& drawings = decoded->drawings;
  QImage image;
  if (!size.isEmpty()) {
    image = imageOf(drawings.front(), size);
    if (image.isNull()) return false;
    drawings.erase(drawings.begin());
  }
  bytes_ = bytes;
  shown_ = image;
  shownSize_ = size.isEmpty() ? QSize() : size;
  reducedSizes_ = alsoAt;
  reductions_ = std::move(drawings);
  update();
  return true;
}

const AreaReducer* PictureBox::reducedTo(PictureSize size) const {
  for (std::size_t i = 0; i < reducedSizes_.size() && i < reductions_.size(); ++i)
    if (reducedSizes_[i].width == size.width && reducedSizes_[i].height == size.height)
      return &reductions_[i];
  return nullptr;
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
