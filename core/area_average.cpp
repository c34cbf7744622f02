#include "core/area_average.h"

#include <algorithm>

namespace morvane {
namespace {

// Overflow: every destination pixel gathers the total weight W (srcWidth *
// srcHeight, or the scaled source's destination pitches), so each sum is at
// most W*255*255 and a composite numerator at most W*255*255 + W*255. W is
// capped below 2^40 (a picture that large could not even be held), which
// keeps everything under 2^57. Scaled coordinates are at most 2^31 * 2^31 =
// 2^62 (2^24 * 8 * 2^31 for a codec-scaled source). Both fit std::uint64_t
// / std::int64_t.
constexpr std::int64_t maxSourcePixels = std::int64_t{1} << 40;

// w * a*c per channel of one pixel, added to `s`.
void addWeighted(AreaSums& s, std::uint64_t w, std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  s.red += w * (a * ((p >> 16) & 0xFFu));
  s.green += w * (a * ((p >> 8) & 0xFFu));
  s.blue += w * (a * (p & 0xFFu));
  s.alpha += w * a;
}

// The unweighted sums a*c, a of pixels[from, to). 32-bit lanes, which the
// compiler can vectorise, hold a run of up to 2^16 pixels (each adds at
// most 255*255); longer runs go in pieces. An opaque run (most are) needs
// no multiplication: its sums are 255 times the plain ones.
AreaSums sumRun(const std::uint32_t* pixels, std::int64_t from, std::int64_t to) {
  AreaSums total;
  constexpr std::int64_t piece = 65536;
  for (std::int64_t start = from; start < to; start += piece) {
    const std::uint32_t* p = pixels + start;
    const std::size_t n = static_cast<std::size_t>(std::min(to, start + piece) - start);
    std::uint32_t r = 0, g = 0, b = 0, all = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
      r += (p[i] >> 16) & 0xFFu;
      g += (p[i] >> 8) & 0xFFu;
      b += p[i] & 0xFFu;
      all &= p[i];
    }
    if ((all >> 24) == 0xFFu) {
      total.red += 255u * std::uint64_t{r};
      total.green += 255u * std::uint64_t{g};
      total.blue += 255u * std::uint64_t{b};
      total.alpha += 255u * std::uint64_t{n};
      continue;
    }
    std::uint32_t ar = 0, ag = 0, ab = 0, alpha = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t a = p[i] >> 24;
      ar += a * ((p[i] >> 16) & 0xFFu);
      ag += a * ((p[i] >> 8) & 0xFFu);
      ab += a * (p[i] & 0xFFu);
      alpha += a;
    }
    total.red += ar;
    total.green += ag;
    total.blue += ab;
    total.alpha += alpha;
  }
  return total;
}

std::uint64_t roundedDivide(std::uint64_t numerator, std::uint64_t denominator) {
  return (numerator + denominator / 2) / denominator;
}

// Overlap of [a0, a1) and [b0, b1).
std::int64_t overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
  return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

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

Colour opaqueColourOf(const AreaSums& sums) {
  if (sums.alpha == 0) return 0;
  return rgb(static_cast<int>(roundedDivide(sums.red, sums.alpha)),
             static_cast<int>(roundedDivide(sums.green, sums.alpha)),
             static_cast<int>(roundedDivide(sums.blue, sums.alpha)));
}

std::uint32_t straightPixelOf(const AreaSums& sums, std::uint64_t total) {
  if (total == 0) return 0;
  // sum w*a / W, with W = total / 255.
  const std::uint64_t alpha = roundedDivide(std::min(sums.alpha, total) * 255u, total);
  if (alpha == 0) return 0;
  const Colour colour = opaqueColourOf(sums);
  return argbPixel(static_cast<std::uint32_t>(alpha), static_cast<std::uint32_t>(redOf(colour)),
                   static_cast<std::uint32_t>(greenOf(colour)), static_cast<std::uint32_t>(blueOf(colour)));
}

AreaReducer::AreaReducer(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
    : AreaReducer(srcWidth, srcHeight, dstWidth, dstHeight, 0, 0, dstWidth, dstHeight) {}

AreaReducer::AreaReducer(int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                         int windowLeft, int windowTop, int windowWidth, int windowHeight) {
  if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
  build(axisOf(srcWidth, srcWidth, 0, srcWidth, dstWidth, 8),
        axisOf(srcHeight, srcHeight, 0, srcHeight, dstHeight, 8), dstWidth, dstHeight, windowLeft,
        windowTop, windowWidth, windowHeight);
}

AreaReducer::AreaReducer(const ScaledSource& source, int dstWidth, int dstHeight, int windowLeft,
                         int windowTop, int windowWidth, int windowHeight)
    : AreaReducer(source, SourceArea{}, dstWidth, dstHeight, windowLeft, windowTop, windowWidth,
                  windowHeight) {}

AreaReducer::AreaReducer(const ScaledSource& source, const SourceArea& area, int dstWidth,
                         int dstHeight, int windowLeft, int windowTop, int windowWidth,
                         int windowHeight) {
  const std::int64_t e = source.eighths;
  if (e < 1 || e > 8 || dstWidth <= 0 || dstHeight <= 0 || source.fullWidth <= 0 ||
      source.fullHeight <= 0 || source.fullWidth >= (1 << 24) || source.fullHeight >= (1 << 24) ||
      source.width != (source.fullWidth * e + 7) / 8 || source.height != (source.fullHeight * e + 7) / 8)
    return;
  const SourceArea a = area.whole() ? SourceArea{0, 0, source.fullWidth, source.fullHeight} : area;
  if (a.left < 0 || a.top < 0 || a.width > source.fullWidth - a.left ||
      a.height > source.fullHeight - a.top)
    return;
  build(axisOf(source.fullWidth, source.width, a.left, a.width, dstWidth, e),
        axisOf(source.fullHeight, source.height, a.top, a.height, dstHeight, e), dstWidth,
        dstHeight, windowLeft, windowTop, windowWidth, windowHeight);
}

AreaReducer::Axis AreaReducer::axisOf(std::int64_t full, std::int64_t delivered,
                                      std::int64_t start, std::int64_t length,
                                      std::int64_t destination, std::int64_t eighths) {
  // Unscaled, in units of 1/destination of a pixel: a source pixel is
  // destination wide, a destination pixel length. Scaled, in units of
  // 1/(eighths * destination) of a full pixel, as the ScaledSource
  // constructor has it. Either way a crop starts start full pixels in.
  if (eighths == 8) return {destination, length, full * destination, delivered, start * destination};
  return {8 * destination, length * eighths, full * eighths * destination, delivered,
          start * eighths * destination};
}

void AreaReducer::build(Axis across, Axis down, int dstWidth, int dstHeight, int windowLeft,
                        int windowTop, int windowWidth, int windowHeight) {
  // The total weight is destinationPitch across times down.
  if (across.destinationPitch * down.destinationPitch >= maxSourcePixels) return;
  const std::int64_t left = std::max(0, windowLeft);
  const std::int64_t top = std::max(0, windowTop);
  const std::int64_t right = std::min<std::int64_t>(dstWidth, std::int64_t{windowLeft} + windowWidth);
  const std::int64_t bottom =
      std::min<std::int64_t>(dstHeight, std::int64_t{windowTop} + windowHeight);
  if (right <= left || bottom <= top) return;

  across_ = across;
  down_ = down;
  windowLeft_ = static_cast<int>(left);
  windowTop_ = static_cast<int>(top);
  windowWidth_ = static_cast<int>(right - left);
  windowHeight_ = static_cast<int>(bottom - top);
  total_ = static_cast<std::uint64_t>(across.destinationPitch * down.destinationPitch) * 255u;

  const std::int64_t sp = across.sourcePitch, dp = across.destinationPitch;
  // Source columns that the picture's end does not cut short.
  const std::int64_t uncut = across.extent / sp;
  tapStart_.reserve(static_cast<std::size_t>(windowWidth_) + 1);
  for (std::int64_t j = left; j < right; ++j) {
    tapStart_.push_back(taps_.size());
    const std::int64_t from = across.origin + j * dp, to = from + dp;
    // Source columns wholly inside: [ceil(from / sp), to / sp), uncut.
    const std::int64_t fullFrom = (from + sp - 1) / sp;
    const std::int64_t fullTo = std::max(fullFrom, std::min(to / sp, uncut));
    fullFrom_.push_back(static_cast<int>(fullFrom));
    fullTo_.push_back(static_cast<int>(fullTo));
    for (std::int64_t i = from / sp; i < across.sources && i * sp < to; ++i) {
      if (i >= fullFrom && i < fullTo) continue;
      const std::int64_t w = overlap(i * sp, std::min((i + 1) * sp, across.extent), from, to);
      if (w > 0) taps_.push_back({static_cast<int>(i), static_cast<std::uint32_t>(w)});
    }
  }
  tapStart_.push_back(taps_.size());
  rowSums_.resize(static_cast<std::size_t>(windowWidth_));
  sums_.resize(static_cast<std::size_t>(windowWidth_) * static_cast<std::size_t>(windowHeight_));
}

void AreaReducer::addRow(int y, const std::uint32_t* argbRow) { addPixels(y, 0, 1, argbRow); }

void AreaReducer::addPixels(int y, int first, int step, const std::uint32_t* pixels) {
  if (pixels == nullptr || first < 0 || step < 1) return;
  // Column c is pixels[(c - first) / step] where c - first is a multiple
  // of step: the columns of a range [a, b) given are a run of pixels.
  const auto given = [first, step](std::int64_t column) {
    return column <= first ? 0 : (column - first + step - 1) / step;
  };
  gather(y, first, step, pixels, [&](std::int64_t from, std::int64_t to) {
    return sumRun(pixels, given(from), given(to));
  });
}

void AreaReducer::addRow(int y, const std::uint32_t* argbRow, const RunningSums& running) {
  if (argbRow == nullptr || running.width() != across_.sources) return;
  gather(y, 0, 1, argbRow, [&running](std::int64_t from, std::int64_t to) { return running.between(from, to); });
}

template <class RunSums>
void AreaReducer::gather(int y, int first, int step, const std::uint32_t* pixels, const RunSums& runSums) {
  if (sums_.empty() || y < 0 || y >= down_.sources) return;
  // Destination rows this source row overlaps, within the window; a row
  // above a crop overlaps none.
  const std::int64_t from = y * down_.sourcePitch;
  const std::int64_t to = std::min(from + down_.sourcePitch, down_.extent);
  if (to <= down_.origin) return;
  const std::int64_t firstRow = std::max<std::int64_t>(
      std::max<std::int64_t>(from - down_.origin, 0) / down_.destinationPitch, windowTop_);
  const std::int64_t endRow = std::min<std::int64_t>(
      (to - down_.origin - 1) / down_.destinationPitch + 1, std::int64_t{windowTop_} + windowHeight_);
  if (firstRow >= endRow) return;

  const auto fullWeight = static_cast<std::uint64_t>(across_.sourcePitch);
  for (int x = 0; x < windowWidth_; ++x) {
    const auto column = static_cast<std::size_t>(x);
    AreaSums s;
    if (fullFrom_[column] < fullTo_[column]) {
      const AreaSums run = runSums(fullFrom_[column], fullTo_[column]);
      s = {fullWeight * run.red, fullWeight * run.green, fullWeight * run.blue,
           fullWeight * run.alpha};
    }
    for (std::size_t t = tapStart_[column]; t < tapStart_[column + 1]; ++t) {
      const std::int64_t offset = std::int64_t{taps_[t].source} - first;
      if (offset >= 0 && offset % step == 0)
        addWeighted(s, taps_[t].weight, pixels[offset / step]);
    }
    rowSums_[column] = s;
  }
  const std::int64_t dp = down_.destinationPitch, o = down_.origin;
  for (std::int64_t k = firstRow; k < endRow; ++k) {
    const auto w = static_cast<std::uint64_t>(overlap(from, to, o + k * dp, o + (k + 1) * dp));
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

void RunningSums::take(const std::uint32_t* argbRow, int width) {
  const auto n = static_cast<std::size_t>(std::max(width, 0));
  width_ = static_cast<std::int64_t>(n);
  std::uint32_t all = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) all &= argbRow[i];
  // 255 times the width must fit the 32 bits.
  opaque_ = (all >> 24) == 0xFFu && n <= 0xFFFFFFFFu / 255u;
  if (opaque_) {
    colours_.resize(n + 1);
    Colours c;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t p = argbRow[i];
      c.red += (p >> 16) & 0xFFu;
      c.green += (p >> 8) & 0xFFu;
      c.blue += p & 0xFFu;
      colours_[i + 1] = c;
    }
    return;
  }
  running_.resize(n + 1);
  AreaSums s;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = argbRow[i], a = p >> 24;
    s.red += a * ((p >> 16) & 0xFFu);
    s.green += a * ((p >> 8) & 0xFFu);
    s.blue += a * (p & 0xFFu);
    s.alpha += a;
    running_[i + 1] = s;
  }
}

std::vector<Colour> AreaReducer::finish(const std::vector<Colour>& under) const {
  std::vector<Colour> result(under);
  const std::size_t n = std::min(result.size(), sums_.size());
  for (std::size_t i = 0; i < n; ++i) result[i] = compositeOver(sums_[i], total_, result[i]);
  return result;
}

std::vector<std::uint32_t> AreaReducer::finishStraight() const {
  std::vector<std::uint32_t> result(sums_.size());
  for (std::size_t i = 0; i < sums_.size(); ++i) result[i] = straightPixelOf(sums_[i], total_);
  return result;
}

std::vector<Colour> stretchOver(const Picture& picture, int dstWidth, int dstHeight,
                                const std::vector<Colour>& under) {
  if (dstWidth <= 0 || dstHeight <= 0 || picture.width <= 0 || picture.height <= 0) return {};
  if (under.size() != static_cast<std::size_t>(dstWidth) * static_cast<std::size_t>(dstHeight))
    return {};
  const auto rowLength = static_cast<std::size_t>(picture.width);
  if (picture.pixels.size() / rowLength < static_cast<std::size_t>(picture.height)) return {};
  AreaReducer reducer(picture.width, picture.height, dstWidth, dstHeight);
  for (int y = 0; y < picture.height; ++y)
    reducer.addRow(y, picture.pixels.data() + static_cast<std::size_t>(y) * rowLength);
  return reducer.finish(under);
}

}  // namespace morvane
