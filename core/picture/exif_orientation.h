#pragma once
// The EXIF orientation of a photo, and where it sends each stored pixel so
// that a picture taken with the camera turned comes out upright.

#include <cstddef>
#include <cstdint>

namespace morvane {

// The orientation (1..8) in the data of an APP1 segment: "Exif\0\0", then a
// TIFF header whose IFD0 holds tag 0x0112. 0 when the data is not EXIF; 1
// (as stored) when the tag is missing, out of range or anything is damaged.
int exifOrientation(const std::uint8_t* data, std::size_t size);

// The stored pixel (x, y) goes to pixels[start + x * stepX + y * stepY] of
// the upright picture, which is width x height.
struct OrientedLayout {
  int width, height;
  std::ptrdiff_t start, stepX, stepY;
};
OrientedLayout orientedLayout(int orientation, int storedWidth, int storedHeight);

}  // namespace morvane
