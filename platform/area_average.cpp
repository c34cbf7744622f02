/*
 * Shrinks or enlarges a picture by area averaging, in exact integer sums until one final rounding.
 * The constructor works out which source columns feed each destination column and with what
 * weight; addRow then spreads each source row over the destination rows it overlaps. Colours are
 * summed multiplied by their alpha, so transparent pixels lend no colour. Once every source row
 * has been added, finish blends the sums over a background. stretchOver runs these steps for a
 * picture held whole in memory.
 */
#include "platform/area_average.h"

#include <algorithm>

namespace morvane {
namespace {

// Overflow: every destination pixel gathers the total weight W = srcWidth *
// srcHeight, so each sum is at most W*255*255 and a composite numerator at
// most W*255*255 + W*255. W is capped below 2^40 (a picture that large could
// not even be held), which keeps everything under 2^57. Scaled coordinates
// are at most 2^31 * 2^31 = 2^62. Both fit std::uint64_t / std::int64_t.
constexpr std::int64_t maxSourcePixels = std::int64_t{1} << 40;

// Halves round up: 5 / 2 gives 3. The denominator must not be 0.
std::uint64_t roundedDivide(std::uint64_t numerator, std::uint64_t denominator) {
  return (numerator + denominator / 2) / denominator;
}

// Overlap of [a0, a1) and [b0, b1).
std::int64_t overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
  return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

// The sums already carry alpha, so only the background needs weighting, by the coverage left over.
// With total 255, alpha 128 and a red of 255, the red sum is 32640; over black that gives 32640 /
// 255 = 128.
Colour compositeOver(const AreaSums& sums, std::uint64_t total, Colour under) {
  if (total == 0) return under;
  const std::uint64_t uncovered = total - std::min(sums.alpha, total);
  auto channel = [&](std::uint64_t sum, int underChannel) {
    return static_cast<int>(
        roundedDivide(sum + uncovered * static_cast<std::uint64_t>(underChannel), total));
  };
  return rgb(channel(sums.red, redOf(under)), channel(sums.green, greenOf(under)),
             channel(sums.blue, blueOf(under)));
}

// Dividing by the alpha sum instead of the total undoes the alpha weighting: 32640 / 128 gives
// back the red of 255. Without any coverage there is no colour to recover, and 0 avoids dividing
// by zero.
Colour opaqueColourOf(const AreaSums& sums) {
  if (sums.alpha == 0) return 0;
  return rgb(static_cast<int>(roundedDivide(sums.red, sums.alpha)),
             static_cast<int>(roundedDivide(sums.green, sums.alpha)),
             static_cast<int>(roundedDivide(sums.blue, sums.alpha)));
}

AreaReducer::AreaReducer(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
    : AreaReducer(srcWidth, srcHeight, dstWidth, dstHeight, 0, 0, dstWidth, dstHeight) {}

AreaReducer::AreaReducer(int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                         int windowLeft, int windowTop, int windowWidth, int windowHeight) {
  // Each early return leaves the sums empty; addRow then ignores its rows and finish returns the
  // background unchanged.
  if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
  if (std::int64_t{srcWidth} * srcHeight >= maxSourcePixels) return;
  const std::int64_t left = std::max(0, windowLeft);
  const std::int64_t top = std::max(0, windowTop);
  // Added in 64 bits, since a window's left edge plus its width may exceed an int.
  const std::int64_t right = std::min<std::int64_t>(dstWidth, std::int64_t{windowLeft} + windowWidth);
  const std::int64_t bottom =
      std::min<std::int64_t>(dstHeight, std::int64_t{windowTop} + windowHeight);
  if (right <= left || bottom <= top) return;

  srcWidth_ = srcWidth;
  srcHeight_ = srcHeight;
  dstWidth_ = dstWidth;
  dstHeight_ = dstHeight;
  windowLeft_ = static_cast<int>(left);
  windowTop_ = static_cast<int>(top);
  windowWidth_ = static_cast<int>(right - left);
  windowHeight_ = static_cast<int>(bottom - top);
  // Column weights add up to srcWidth and row weights to srcHeight, so a fully opaque destination
  // pixel reaches exactly this alpha sum.
  total_ = static_cast<std::uint64_t>(srcWidth_ * srcHeight_) * 255u;

  tapStart_.reserve(static_cast<std::size_t>(windowWidth_) + 1);
  for (std::int64_t j = left; j < right; ++j) {
    tapStart_.push_back(taps_.size());
    // Both axes are scaled to srcWidth * dstWidth units, which keeps overlaps whole. From 3
    // columns to 2, destination column 0 covers [0, 3) and takes source column 0 with weight 2 and
    // column 1 with weight 1.
    const std::int64_t from = j * srcWidth_, to = from + srcWidth_;
    for (std::int64_t i = from / dstWidth_; i * dstWidth_ < to; ++i) {
      const std::int64_t w = overlap(i * dstWidth_, (i + 1) * dstWidth_, from, to);
      if (w > 0) taps_.push_back({static_cast<int>(i), static_cast<std::uint32_t>(w)});
    }
  }
  // A closing entry, so that column x's taps always end at tapStart_[x + 1], the last column's
  // too.
  tapStart_.push_back(taps_.size());
  firstSource_ = taps_.front().source;
  // Only the source columns the window reaches get a slot, four values each, counted from
  // firstSource_.
  premultiplied_.resize(static_cast<std::size_t>(taps_.back().source - firstSource_ + 1) * 4);
  rowSums_.resize(static_cast<std::size_t>(windowWidth_));
  sums_.resize(static_cast<std::size_t>(windowWidth_) * static_cast<std::size_t>(windowHeight_));
}

// Rows may come in any order, because they are only added up, but each must come once: a repeat
// would count twice. The row holds straight, not premultiplied, ARGB.
void AreaReducer::addRow(int y, const std::uint32_t* argbRow) {
  if (sums_.empty() || y < 0 || y >= srcHeight_ || argbRow == nullptr) return;
  // Destination rows this source row overlaps, within the window.
  const std::int64_t from = y * dstHeight_, to = from + dstHeight_;
  // From 3 rows to 2, source row 1 covers [2, 4) and so touches destination rows 0 and 1, with
  // weight 1 in each.
  const std::int64_t firstRow = std::max<std::int64_t>(from / srcHeight_, windowTop_);
  const std::int64_t endRow =
      std::min<std::int64_t>((to - 1) / srcHeight_ + 1, std::int64_t{windowTop_} + windowHeight_);
  if (firstRow >= endRow) return;

  const std::size_t used = premultiplied_.size() / 4;
  for (std::size_t i = 0; i < used; ++i) {
    const std::uint32_t p = argbRow[static_cast<std::size_t>(firstSource_) + i];
    const std::uint32_t a = p >> 24;
    premultiplied_[4 * i] = a * ((p >> 16) & 0xFFu);
    premultiplied_[4 * i + 1] = a * ((p >> 8) & 0xFFu);
    premultiplied_[4 * i + 2] = a * (p & 0xFFu);
    premultiplied_[4 * i + 3] = a;
  }
  // The row is reduced horizontally once, and the result is reused for every destination row it
  // overlaps.
  for (int x = 0; x < windowWidth_; ++x) {
    AreaSums s;
    for (std::size_t t = tapStart_[static_cast<std::size_t>(x)];
         t < tapStart_[static_cast<std::size_t>(x) + 1]; ++t) {
      const std::uint32_t* v =
          &premultiplied_[4 * static_cast<std::size_t>(taps_[t].source - firstSource_)];
      const std::uint64_t w = taps_[t].weight;
      s.red += w * v[0];
      s.green += w * v[1];
      s.blue += w * v[2];
      s.alpha += w * v[3];
    }
    rowSums_[static_cast<std::size_t>(x)] = s;
  }
  for (std::int64_t k = firstRow; k < endRow; ++k) {
    const auto w = static_cast<std::uint64_t>(overlap(from, to, k * srcHeight_, (k + 1) * srcHeight_));
    AreaSums* out = &sums_[static_cast<std::size_t>(k - windowTop_) * static_cast<std::size_t>(windowWidth_)];
    for (int x = 0; x < windowWidth_; ++x) {
      const AreaSums& s = rowSums_[static_cast<std::size_t>(x)];
      out[x].red += w * s.red;
      out[x].green += w * s.green;
      out[x].blue += w * s.blue;
      out[x].alpha += w * s.alpha;
    }
  }
}

// The background is laid out like the window, row by row; entries beyond the sums are kept as they
// are.
std::vector<Colour> AreaReducer::finish(const std::vector<Colour>& under) const {
  std::vector<Colour> result(under);
  const std::size_t n = std::min(result.size(), sums_.size());
  for (std::size_t i = 0; i < n; ++i) result[i] = compositeOver(sums_[i], total_, result[i]);
  return result;
}

std::vector<Colour> stretchOver(const Picture& picture, int dstWidth, int dstHeight,
                                const std::vector<Colour>& under) {
  if (dstWidth <= 0 || dstHeight <= 0 || picture.width <= 0 || picture.height <= 0) return {};
  if (under.size() != static_cast<std::size_t>(dstWidth) * static_cast<std::size_t>(dstHeight))
    return {};
  const auto rowLength = static_cast<std::size_t>(picture.width);
  // Dividing avoids a width times height product that could overflow. Too few pixels give an empty
  // result, since addRow cannot check a row's length.
  if (picture.pixels.size() / rowLength < static_cast<std::size_t>(picture.height)) return {};
  AreaReducer reducer(picture.width, picture.height, dstWidth, dstHeight);
  for (int y = 0; y < picture.height; ++y)
    reducer.addRow(y, picture.pixels.data() + static_cast<std::size_t>(y) * rowLength);
  return reducer.finish(under);
}

}  // namespace morvane
