#pragma once
// Icon files put together from their parts: a fresh copy of a blank file,
// pixel blocks over its colour rows, and mask bits. The conversion, the
// editor's working icons and its commit all build their files here.

#include "core/bytes.h"
#include "core/colour.h"

namespace morvane::icon {

// A one-image file of a pixel block (768 bytes for 16x16, 3,072 for 32x32)
// under an all-opaque mask.
Bytes iconFile16(const Bytes& pixelBlock16);
Bytes iconFile32(const Bytes& pixelBlock32);

// The two-image file holding the images, masks included, of a 16x16 and a
// 32x32 one-image file.
Bytes twoImageFile(const Bytes& iconFile16, const Bytes& iconFile32);

// One pixel of a one-image file of side n (16 or 32); col and row from 1,
// row counted from the top of the image. Opaque: the colour, its mask bit
// cleared so that the colour shows. Transparent: colour 0 under a set mask
// bit. A pixel outside the image, or a file too short, changes nothing.
void setOpaquePixel(Bytes& iconFile, int n, int col, int row, Colour colour);
void setTransparentPixel(Bytes& iconFile, int n, int col, int row);

}  // namespace morvane::icon
