#pragma once
// An icon image stored as a PNG file, as Windows takes its large images.

#include "icon/icon_images.h"
#include "core/bytes.h"

namespace morvane::icon {

// 8-bit RGBA at 32 bits, RGB at 24; empty if libpng fails.
Bytes pngEntry(const IconImage& image, Depth depth);

}  // namespace morvane::icon
