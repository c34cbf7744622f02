#pragma once
// Icon files of any of Windows' sizes with true transparency: a directory,
// then each image as a bitmap (32 bits with alpha, or 24 opaque) under its
// 1-bit mask, or as a PNG. Unlike the window's three formats, whose bytes
// are fixed, every field here is worked out from the images.

#include <vector>

#include "icon/icon_images.h"
#include "core/bytes.h"

namespace morvane::icon {

// The images in the order given, each of 1 to 256 pixels a side. At 32
// bits a wholly transparent pixel is stored black with its mask bit set,
// so a reader that knows only the mask sees the same shape; at 24 bits the
// mask is all 0. Images of pngFrom pixels and larger are stored as PNG
// (pngFrom 0: none). Empty if a PNG cannot be made.
Bytes alphaIconFile(const std::vector<IconImage>& images, Depth depth, int pngFrom);

}  // namespace morvane::icon
