#pragma once
// A decoded picture: what every decoder gives and what a surface draws.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/bytes.h"

namespace morvane {

// Pixels are 0xAARRGGBB, rows top-down, alpha not premultiplied. Alpha 255
// is opaque; below 255 the surface underneath shows through in proportion
// (icon masks, GIF transparency, 32-bit icon alpha). PNG transparency is
// blended over white while decoding, so PNG pictures are always opaque.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Fixed limits, checked in 64-bit arithmetic before anything is allocated.
struct DecodeLimits {
  std::int64_t maxSide = 32768;
  std::int64_t maxPixels = std::int64_t{64} * 1024 * 1024;
};

// True when a width x height picture may be allocated under the limits.
bool fitsLimits(std::int64_t width, std::int64_t height, const DecodeLimits& limits);

// Recognises the format from the first bytes and decodes it; no picture for
// anything it does not recognise (TIFF included), for an empty array and for
// any damaged or over-limit file.
std::optional<Picture> decodePicture(const Bytes& bytes, const DecodeLimits& limits = {});

}  // namespace morvane
