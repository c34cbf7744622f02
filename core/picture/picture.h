#pragma once
// A decoded picture: what every decoder gives and what a surface draws.

#include <cstdint>
#include <vector>

#include "core/bytes.h"
#include "core/colour.h"
#include "core/limits.h"
#include "core/picture/picture_error.h"
#include "core/result.h"

namespace morvane {

// Pixels are 0xAARRGGBB, rows top-down, alpha not premultiplied. Alpha 255
// is opaque; below 255 the surface underneath shows through in proportion
// (icon masks, GIF transparency, 32-bit icon alpha). PNG transparency is
// blended over white while decoding, so PNG pictures are opaque, unless
// the taker keeps it (RowSink::keepsPngAlpha). argbPixel and opaquePixel
// (colour.h) make them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

using PictureResult = Result<Picture, PictureError>;

// Recognises the format from the first bytes (picture_formats.h) and
// decodes it whole.
PictureResult decodePicture(ByteView bytes, const DecodeLimits& limits = {});

}  // namespace morvane
