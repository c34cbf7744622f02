#include "core/surface.h"

#include <algorithm>
#include <utility>

#include "core/area_average.h"
#include "core/stretched_decode.h"

namespace morvane {
namespace {

using Index = std::size_t;

// An image with its size, so drawing works alike on the drawing and on the
// background it is cleared to.
struct Image {
  std::vector<Colour>& pixels;
  int width;
  int height;

  Colour& at(std::int64_t x, std::int64_t y) {
    return pixels[static_cast<Index>(y) * static_cast<Index>(width) + static_cast<Index>(x)];
  }
};

// [left, left + width) x [top, top + height) clipped to the image, in 64
// bits so that no position or size can overflow.
Rect clip(const Image& image, std::int64_t left, std::int64_t top, std::int64_t width,
          std::int64_t height) {
  const std::int64_t x0 = std::max<std::int64_t>(left, 0);
  const std::int64_t y0 = std::max<std::int64_t>(top, 0);
  const std::int64_t x1 = std::min<std::int64_t>(left + width, image.width);
  const std::int64_t y1 = std::min<std::int64_t>(top + height, image.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
          static_cast<int>(y1 - y0)};
}

bool isEmpty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

Colour rasterOperation(DrawMode mode, Colour source, Colour destination) {
  switch (mode) {
    case DrawMode::InvertedCopy: return ~source & 0x00FFFFFFu;
    case DrawMode::Xor: return source ^ destination;
    case DrawMode::Or: return source | destination;
    case DrawMode::And: return source & destination;
    default: return source;
  }
}

bool wellFormed(const Picture& picture) {
  return picture.width > 0 && picture.height > 0 &&
         picture.pixels.size() / static_cast<Index>(picture.width) >=
             static_cast<Index>(picture.height);
}

// Rows of the destination gathered at a time: the gathering costs 32 bytes
// a pixel, so a big read-back or canvas is done in bands.
constexpr int bandRows = 64;

// Lays what `reducer` gathered over the image, the destination's top-left
// corner at (left, top), clipped to the image; returns the area it changed.
Rect composite(Image image, const AreaReducer& reducer, std::int64_t left, std::int64_t top,
               DrawMode mode) {
  const std::int64_t windowLeft = left + reducer.windowLeft();
  const std::int64_t windowTop = top + reducer.windowTop();
  const Rect area = clip(image, windowLeft, windowTop, reducer.windowWidth(), reducer.windowHeight());
  if (isEmpty(area)) return {};
  const bool copy = mode != DrawMode::InvertedCopy && mode != DrawMode::Xor &&
                    mode != DrawMode::Or && mode != DrawMode::And;
  for (int y = area.top; y < area.top + area.height; ++y) {
    for (int x = area.left; x < area.left + area.width; ++x) {
      Colour& destination = image.at(x, y);
      const AreaSums& sums =
          reducer.sumsAt(static_cast<int>(x - windowLeft), static_cast<int>(y - windowTop));
      if (copy) {
        destination = compositeOver(sums, reducer.total(), destination);
      } else if (sums.alpha > 0) {
        // The operation acts between the opaque source colour and the
        // destination; the result then covers as much as the source did.
        const Colour result = rasterOperation(mode, opaqueColourOf(sums), destination);
        const AreaSums covered{sums.alpha * static_cast<std::uint64_t>(redOf(result)),
                               sums.alpha * static_cast<std::uint64_t>(greenOf(result)),
                               sums.alpha * static_cast<std::uint64_t>(blueOf(result)),
                               sums.alpha};
        destination = compositeOver(covered, reducer.total(), destination);
      }
    }
  }
  return area;
}

// Draws the picture stretched to width x height at (left, top) and returns
// the area it changed.
Rect drawStretched(Image image, const Picture& picture, std::int64_t left, std::int64_t top,
                   int width, int height, DrawMode mode) {
  if (width <= 0 || height <= 0 || !wellFormed(picture)) return {};
  const Rect area = clip(image, left, top, width, height);
  if (isEmpty(area)) return {};
  for (int bandTop = 0; bandTop < area.height; bandTop += bandRows) {
    const int rows = std::min(bandRows, area.height - bandTop);
    AreaReducer reducer(picture.width, picture.height, width, height,
                        static_cast<int>(area.left - left),
                        static_cast<int>(area.top + bandTop - top), area.width, rows);
    for (int y = 0; y < picture.height; ++y)
      reducer.addRow(y, picture.pixels.data() +
                            static_cast<Index>(y) * static_cast<Index>(picture.width));
    composite(image, reducer, left, top, mode);
  }
  return area;
}

// One source pixel at its own size: the weight of a stretch from 1 x 1.
Colour compositePixel(std::uint32_t argb, Colour under) {
  const std::uint64_t a = argb >> 24;
  const AreaSums sums{a * ((argb >> 16) & 0xFFu), a * ((argb >> 8) & 0xFFu), a * (argb & 0xFFu),
                      a};
  return compositeOver(sums, 255, under);
}

void putLittleEndian(Bytes& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The image (rows top-down) stretched by area average to outWidth x
// outHeight.
std::vector<Colour> stretchedImage(const std::vector<Colour>& pixels, int width, int height,
                                   int outWidth, int outHeight) {
  Picture own{width, height, {}};
  own.pixels.reserve(pixels.size());
  for (Colour c : pixels) own.pixels.push_back(opaqueArgb(c));
  std::vector<Colour> out(static_cast<Index>(outWidth) * static_cast<Index>(outHeight), 0);
  drawStretched(Image{out, outWidth, outHeight}, own, 0, 0, outWidth, outHeight, DrawMode::Copy);
  return out;
}

// The image (rows top-down) as a 24-bit bottom-up BMP file: 54 bytes of
// headers, no palette, each row padded to a multiple of 4 bytes.
Bytes bitmapFile(const std::vector<Colour>& pixels, int width, int height) {
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
  Bytes out;
  out.reserve(54 + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  putLittleEndian(out, 54 + pixelBytes, 4);
  putLittleEndian(out, 0, 4);
  putLittleEndian(out, 54, 4);
  putLittleEndian(out, 40, 4);
  putLittleEndian(out, static_cast<std::uint32_t>(width), 4);
  putLittleEndian(out, static_cast<std::uint32_t>(height), 4);
  putLittleEndian(out, 1, 2);
  putLittleEndian(out, 24, 2);
  putLittleEndian(out, 0, 4);
  putLittleEndian(out, pixelBytes, 4);
  out.resize(54);  // resolutions and colour counts: 0
  for (int y = height - 1; y >= 0; --y) {
    const Index rowStart = out.size();
    const Colour* row = pixels.data() + static_cast<Index>(y) * static_cast<Index>(width);
    for (int x = 0; x < width; ++x) {
      const BgrBytes bgr = bgrBytes(row[x]);
      out.insert(out.end(), bgr.begin(), bgr.end());
    }
    out.resize(rowStart + rowBytes);
  }
  return out;
}

// The read-back size for a requested one: omitted is the own size, negative
// a percentage of it (at least 10).
std::int64_t readBackSize(std::optional<int> requested, int own) {
  if (!requested) return own;
  if (*requested >= 0) return *requested;
  const std::int64_t percent = std::max<std::int64_t>(10, -std::int64_t{*requested});
  return own * percent / 100;
}

}  // namespace

Surface::Surface(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  paintBackground();
}

Colour Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<Index>(y) * static_cast<Index>(width_) + static_cast<Index>(x)];
}

void Surface::setBackgroundColour(Colour colour) {
  backgroundColour_ = colour;
  paintBackground();
}

void Surface::setBackgroundPicture(const Bytes& bytes) {
  backgroundPicture_ = bytes;
  paintBackground();
}

void Surface::setBackgroundPlacement(BackgroundPlacement placement) {
  placement_ = placement;
  paintBackground();
}

void Surface::paintBackground() {
  background_.assign(static_cast<Index>(width_) * static_cast<Index>(height_),
                     resolveColour(backgroundColour_));
  if (!backgroundPicture_.empty() && !placeBackground()) backgroundPicture_.clear();
  clear();
}

Rect Surface::backgroundArea(PictureSize picture) const {
  std::int64_t w = picture.width, h = picture.height;
  if (placement_ == BackgroundPlacement::TopLeft) return {0, 0, picture.width, picture.height};
  if (w > width_ || h > height_) {
    // Shrink by the tighter of the two ratios, rounding the other side.
    if (w * height_ >= h * width_) {
      h = std::max<std::int64_t>(1, (h * width_ + w / 2) / w);
      w = width_;
    } else {
      w = std::max<std::int64_t>(1, (w * height_ + h / 2) / h);
      h = height_;
    }
  }
  return {static_cast<int>((width_ - w) / 2), static_cast<int>((height_ - h) / 2),
          static_cast<int>(w), static_cast<int>(h)};
}

bool Surface::placeBackground() {
  Image image{background_, width_, height_};
  // Placed at its own size or shrunk, the picture is decoded straight to
  // what shows of it; tiled, it is needed whole. So is it for a surface too
  // large to gather at once (32 bytes a pixel).
  constexpr std::int64_t maxGatheredPixels = std::int64_t{1} << 20;
  if (placement_ != BackgroundPlacement::Tiled &&
      std::int64_t{width_} * height_ <= maxGatheredPixels) {
    Rect area;
    const auto decoded = decodeStretched(backgroundPicture_, [&](PictureSize full) {
      area = backgroundArea(full);
      return std::vector<StretchTarget>{
          {area.width, area.height, -area.left, -area.top, width_, height_, {}}};
    });
    if (!decoded) return false;
    composite(image, decoded->drawings.front(), area.left, area.top, DrawMode::Copy);
    return true;
  }
  const PictureResult picture = decodePicture(backgroundPicture_);
  if (!picture) return false;
  if (!wellFormed(*picture) || width_ == 0 || height_ == 0) return true;
  if (placement_ == BackgroundPlacement::Tiled) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        image.at(x, y) = compositePixel(picture->at(x % picture->width, y % picture->height),
                                        image.at(x, y));
  } else {
    const Rect area = backgroundArea({picture->width, picture->height});
    drawStretched(image, *picture, area.left, area.top, area.width, area.height, DrawMode::Copy);
  }
  return true;
}

void Surface::drawPicture(const Picture& picture, int left, int top, std::optional<int> width,
                          std::optional<int> height, DrawMode mode) {
  if (!width || !height) {
    width = picture.width;
    height = picture.height;
  }
  changed(drawStretched(Image{pixels_, width_, height_}, picture, left, top, *width, *height,
                        mode));
}

void Surface::drawGathered(const AreaReducer& stretched, int left, int top, DrawMode mode) {
  changed(composite(Image{pixels_, width_, height_}, stretched, left, top, mode));
}

void Surface::rectangle(int left, int top, int right, int bottom) {
  const std::int64_t l = std::min(left, right), r = std::max(left, right);
  const std::int64_t t = std::min(top, bottom), b = std::max(top, bottom);
  Image image{pixels_, width_, height_};
  const Rect area = clip(image, l, t, r - l, b - t);
  if (isEmpty(area)) return;

  const std::int64_t penWidth = std::max(pen_.width, 1);
  const bool dotted = pen_.style == PenStyle::Dot && penWidth == 1;
  const Colour penColour = resolveColour(pen_.colour);
  const Colour brush = resolveColour(brushColour_);
  for (std::int64_t y = area.top; y < area.top + area.height; ++y) {
    for (std::int64_t x = area.left; x < area.left + area.width; ++x) {
      const bool inside = x >= l + penWidth && x < r - penWidth && y >= t + penWidth &&
                          y < b - penWidth;
      if (inside)
        image.at(x, y) = brush;
      else if (!dotted)
        image.at(x, y) = penColour;
    }
  }

  if (dotted) {
    // Position k along the outline, clockwise from (l, t): top edge left to
    // right, right edge down, bottom edge right to left, left edge up.
    // Only the visible part is walked, so a huge rectangle costs no more.
    const std::int64_t w = r - l, h = b - t;
    auto dot = [&](std::int64_t x, std::int64_t y, std::int64_t k) {
      if (x >= 0 && y >= 0 && x < width_ && y < height_ && k % 6 < 3) image.at(x, y) = penColour;
    };
    const std::int64_t x0 = std::max<std::int64_t>(l, 0), x1 = std::min<std::int64_t>(r, width_);
    const std::int64_t y0 = std::max<std::int64_t>(t + 1, 0),
                       y1 = std::min<std::int64_t>(b, height_);
    for (std::int64_t x = x0; x < x1; ++x) dot(x, t, x - l);
    if (h > 1) {
      for (std::int64_t y = y0; y < y1; ++y) dot(r - 1, y, w + (y - t - 1));
      if (w > 1) {
        for (std::int64_t x = x0; x < std::min<std::int64_t>(r - 1, width_); ++x)
          dot(x, b - 1, w + (h - 1) + (r - 2 - x));
        for (std::int64_t y = y0; y < std::min<std::int64_t>(b - 1, height_); ++y)
          dot(l, y, w + (h - 1) + (w - 1) + (b - 2 - y));
      }
    }
  }
  changed(area);
}

void Surface::setPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Image{pixels_, width_, height_}.at(x, y) = resolveColour(colour);
  changed({x, y, 1, 1});
}

void Surface::clear() {
  pixels_ = background_;
  changed({0, 0, width_, height_});
}

Bytes Surface::readBack(std::optional<int> width, std::optional<int> height) const {
  if (pixels_.empty()) return {};
  const std::int64_t w = readBackSize(width, width_), h = readBackSize(height, height_);
  if (!fitsLimits(w, h, DecodeLimits{})) return {};
  const int outWidth = static_cast<int>(w), outHeight = static_cast<int>(h);
  if (outWidth == width_ && outHeight == height_) return bitmapFile(pixels_, width_, height_);
  return bitmapFile(stretchedImage(pixels_, width_, height_, outWidth, outHeight), outWidth, outHeight);
}

void Surface::setChangeListener(std::function<void(const Rect&)> listener) {
  listener_ = std::move(listener);
}

void Surface::changed(const Rect& area) const {
  if (listener_ && !isEmpty(area)) listener_(area);
}

}  // namespace morvane
