/*
 * Copies pixels from the drawing model into new QImages, a row at a time because scanLine finds
 * each image row's start. Surfaces and colour vectors go through copyArea, which makes every value
 * opaque; pictures are copied unconverted and keep their alpha. An empty area or mismatched size
 * gives a null image.
 */
#include "toolkit/picture_image.h"

#include <cstring>

#include "toolkit/qt_colour.h"

namespace morvane {
namespace {

QImage copyArea(const std::vector<Colour>& pixels, int width, const QRect& area) {
  if (area.isEmpty()) return {};
  QImage image(area.size(), QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < area.height(); ++y) {
    // The area is not checked against the pixels here, so callers must clip it first. With width
    // 10, an area at left 2, top 3 starts at pixel 32.
    const Colour* from = pixels.data() + static_cast<std::size_t>(area.top() + y) * width + area.left();
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < area.width(); ++x) to[x] = toQRgb(from[x]);
  }
  return image;
}

}  // namespace

QImage toImage(const Surface& surface, const QRect& area) {
  return copyArea(surface.pixels(), surface.width(),
                  area & QRect(0, 0, surface.width(), surface.height()));
}

QImage toImage(const std::vector<Colour>& pixels, int width, int height) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  return copyArea(pixels, width, QRect(0, 0, width, height));
}

QImage toImage(const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() !=
          static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
    return {};
  // Picture pixels are already 0xAARRGGBB, not premultiplied: ARGB32 as is.
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  // QImage is null when its memory cannot be allocated, and there are then no rows to write.
  if (image.isNull()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(image.scanLine(y), picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                rowBytes);
  return image;
}

}  // namespace morvane
