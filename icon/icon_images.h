#pragma once
// A picture made into icon images of several sizes, from one decode: with
// its own transparency (32 bits), or drawn on the window's canvas as the
// three formats of the window are (24 bits).

#include <cstdint>
#include <vector>

#include "icon/icon_fit.h"
#include "core/stretched_decode.h"

namespace morvane::icon {

enum class Depth {
  bits32,  // colour and alpha: each pixel the alpha-weighted area average
  bits24,  // opaque, as the window converts: over its canvas's colour
};

struct IconSettings {
  std::vector<int> sizes;
  Depth depth = Depth::bits32;
  Fit fit = Fit::stretch;
  int pngFrom = 256;  // images of this size and larger are stored as PNG; 0 for none
};

struct IconImage {
  int size = 0;
  // size x size pixels 0xAARRGGBB, not premultiplied, rows top-down; all
  // opaque at 24 bits.
  std::vector<std::uint32_t> pixels;
};

// The drawings to decode for the settings' sizes, planned from the picture's
// size; and how: all from one decode, at the scale the largest allows, its
// PNG transparency kept at 32 bits and blended over white at 24 as the
// window shows it.
StretchPlan planFor(const IconSettings& settings);
StretchOptions decodeOptionsFor(const IconSettings& settings);

// One image for each of the settings' sizes, in order, from a picture decoded
// with planFor(settings). Where a pad leaves margins they are transparent at 32
// bits and the canvas's colour at 24.
std::vector<IconImage> iconImages(const StretchedPicture& picture, const IconSettings& settings);

}  // namespace morvane::icon
