#pragma once
// Stretching by area average: every source pixel that falls into a
// destination pixel counts, in proportion to the overlap. Exact integer
// arithmetic, so the same picture gives the same bytes on every machine.
//
// In scaled units source pixel i spans [i*dstWidth, (i+1)*dstWidth) and
// destination pixel j spans [j*srcWidth, (j+1)*srcWidth); the weight of a
// pair is the product of its horizontal and vertical overlaps, so every
// destination pixel has the total weight W = srcWidth * srcHeight.

#include <cstdint>
#include <vector>

#include "core/colour.h"
#include "core/picture/picture.h"

namespace morvane {

// What one destination pixel has gathered: sum w*a*c per channel and sum w*a.
struct AreaSums {
  std::uint64_t red = 0;
  std::uint64_t green = 0;
  std::uint64_t blue = 0;
  std::uint64_t alpha = 0;
};

// (sum w*a*c + (total - sum w*a) * under) / total per channel, rounded to
// nearest, where total = W*255: the sums laid over `under` in proportion to
// their coverage.
Colour compositeOver(const AreaSums& sums, std::uint64_t total, Colour under);

// The gathered colour as if it were opaque (the coverage-weighted mean).
// Only meaningful when sums.alpha > 0.
Colour opaqueColourOf(const AreaSums& sums);

// The sums as one pixel with its own transparency, 0xAARRGGBB not
// premultiplied: colour the alpha-weighted mean (opaqueColourOf), alpha
// sum w*a / W, each rounded to nearest. A source pixel's colour counts only
// as far as it is opaque, so soft edges keep their colour instead of
// darkening towards the transparent black around them. Where the alpha
// rounds to 0 the pixel is 0: transparent black.
std::uint32_t straightPixelOf(const AreaSums& sums, std::uint64_t total);

// The part of a picture that is stretched, in pixels of the full picture:
// a crop. Empty (the default) is the whole picture.
struct SourceArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool whole() const { return width <= 0 || height <= 0; }
};

// A source row's sums a*c and a over its first i pixels, for every i:
// worked out once and shared by several reducers that the row goes into,
// each of which then sums a run of it in one step. The sums are exact, so
// the reducers gather the same as from the row itself.
class RunningSums {
 public:
  void take(const std::uint32_t* argbRow, int width);
  std::int64_t width() const { return width_; }
  // The sums of pixels [from, to).
  AreaSums between(std::int64_t from, std::int64_t to) const {
    if (opaque_) {
      const Colours& a = colours_[static_cast<std::size_t>(from)];
      const Colours& b = colours_[static_cast<std::size_t>(to)];
      return {255u * std::uint64_t{b.red - a.red}, 255u * std::uint64_t{b.green - a.green},
              255u * std::uint64_t{b.blue - a.blue}, 255u * static_cast<std::uint64_t>(to - from)};
    }
    const AreaSums& a = running_[static_cast<std::size_t>(from)];
    const AreaSums& b = running_[static_cast<std::size_t>(to)];
    return {b.red - a.red, b.green - a.green, b.blue - a.blue, b.alpha - a.alpha};
  }

 private:
  struct Colours {
    std::uint32_t red = 0, green = 0, blue = 0;
  };
  std::int64_t width_ = -1;
  // An opaque row, most rows, keeps only its colours' running sums, in 32
  // bits: a third of the memory to write and no multiplying.
  bool opaque_ = false;
  std::vector<Colours> colours_;  // colours_[i]: pixels [0, i)
  std::vector<AreaSums> running_;  // the same, weighted by alpha
};

// A source that a codec scaled by eighths/8 as it decoded it: each of its
// width x height pixels stands for 8/eighths pixels of the fullWidth x
// fullHeight picture, the last column and row cut short where the picture
// ends. Stretched by that geometry, a source of 140 columns delivered as 18
// lands where the full one would, not drifting by half a block.
struct ScaledSource {
  int width = 0;
  int height = 0;
  int fullWidth = 0;
  int fullHeight = 0;
  int eighths = 8;
};

// Gathers source rows, in any order and each at most once, into the
// destination pixels of a window of the destination. Memory is one source
// row plus the window, never the whole source or destination, so a huge
// stretch clipped to a small canvas costs only what is visible, and a
// decoder can feed its rows straight in.
class AreaReducer {
 public:
  // The window is in destination coordinates and is clipped to the
  // destination. Sizes of 0 or less make a reducer that gathers nothing.
  AreaReducer(int srcWidth, int srcHeight, int dstWidth, int dstHeight);
  AreaReducer(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int windowLeft,
              int windowTop, int windowWidth, int windowHeight);
  // A source scaled in its codec; nothing is gathered when its sizes do not
  // match the scale (width is fullWidth * eighths / 8 rounded up).
  AreaReducer(const ScaledSource& source, int dstWidth, int dstHeight, int windowLeft,
              int windowTop, int windowWidth, int windowHeight);
  // Only `area` of the source (at full size, as if unscaled) stretched to
  // the destination; nothing is gathered when it does not lie inside the
  // picture. Pixels of a scaled source that the area's edge cuts count in
  // proportion, as the picture's end cuts them.
  AreaReducer(const ScaledSource& source, const SourceArea& area, int dstWidth, int dstHeight,
              int windowLeft, int windowTop, int windowWidth, int windowHeight);

  // One source row of srcWidth pixels 0xAARRGGBB. Rows outside the source
  // are ignored.
  void addRow(int y, const std::uint32_t* argbRow);
  // Some pixels of source row y: those of columns first, first + step, ...
  // as far as the row goes, one after another at `pixels` (an interlaced
  // picture's pass). The sums do not depend on the order the pixels come
  // in, so a row given in such parts, each pixel once, gathers what the
  // whole row does.
  void addPixels(int y, int first, int step, const std::uint32_t* pixels);
  // The same with the row's running sums (of srcWidth pixels) at hand.
  void addRow(int y, const std::uint32_t* argbRow, const RunningSums& running);

  int windowLeft() const { return windowLeft_; }
  int windowTop() const { return windowTop_; }
  int windowWidth() const { return windowWidth_; }
  int windowHeight() const { return windowHeight_; }
  // W*255: the sum of w*a for a fully opaque destination pixel (W is the
  // weight every destination pixel gathers).
  std::uint64_t total() const { return total_; }
  // Sums of the window pixel (x, y), relative to the window's corner.
  const AreaSums& sumsAt(int x, int y) const {
    return sums_[static_cast<std::size_t>(y) * static_cast<std::size_t>(windowWidth_) +
                 static_cast<std::size_t>(x)];
  }

  // The window composited over `under` (window-sized, rows top-down).
  std::vector<Colour> finish(const std::vector<Colour>& under) const;
  // The window with its own transparency (straightPixelOf), rows top-down.
  std::vector<std::uint32_t> finishStraight() const;

 private:
  struct Tap {
    int source;
    std::uint32_t weight;
  };

  // One direction of the stretch in scaled units: source pixel i spans
  // [i * sourcePitch, min((i + 1) * sourcePitch, extent)), destination
  // pixel j spans [origin + j * destinationPitch, origin + (j + 1) *
  // destinationPitch). The origin is where a crop starts.
  struct Axis {
    std::int64_t sourcePitch = 0, destinationPitch = 0, extent = 0;
    std::int64_t sources = 0;
    std::int64_t origin = 0;
  };
  // `length` pixels from `start` of a `full`-pixel side, delivered as
  // `delivered` pixels scaled by eighths/8, stretched to `destination`.
  static Axis axisOf(std::int64_t full, std::int64_t delivered, std::int64_t start,
                     std::int64_t length, std::int64_t destination, std::int64_t eighths);
  // addPixels, the sums of a run of the row's columns [from, to) from
  // runSums(from, to).
  template <class RunSums>
  void gather(int y, int first, int step, const std::uint32_t* pixels, const RunSums& runSums);
  void build(Axis across, Axis down, int dstWidth, int dstHeight, int windowLeft, int windowTop,
             int windowWidth, int windowHeight);

  Axis across_, down_;
  int windowLeft_ = 0, windowTop_ = 0, windowWidth_ = 0, windowHeight_ = 0;
  std::uint64_t total_ = 0;
  // Horizontal taps of window column x: taps_[tapStart_[x] .. tapStart_[x+1]).
  std::vector<Tap> taps_;
  std::vector<std::size_t> tapStart_;
  // When shrinking, the source columns wholly inside window column x,
  // [fullFrom_[x], fullTo_[x]), all weigh dstWidth: they are summed first
  // and multiplied once. Its other taps are the partial ones at the edges.
  std::vector<int> fullFrom_, fullTo_;
  std::vector<AreaSums> rowSums_;  // one source row reduced horizontally
  std::vector<AreaSums> sums_;
};

// Composites `picture`, stretched to dstWidth x dstHeight, over `under`
// (dstWidth * dstHeight colour values, rows top-down) and returns the result
// (compositeOver for every pixel). Empty when a size is 0 or less, `under`
// has the wrong size or the picture holds fewer pixels than its size says.
std::vector<Colour> stretchOver(const Picture& picture, int dstWidth, int dstHeight,
                                const std::vector<Colour>& under);

}  // namespace morvane
