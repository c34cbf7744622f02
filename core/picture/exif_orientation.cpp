/*
 * Walks the first TIFF directory of an EXIF block for the orientation entry, and turns an
 * orientation into the start and steps that place pixels. In exifOrientation a fits check covers
 * the bytes before Tiff reads them, and the first entry with the tag settles the result.
 * orientedLayout is plain arithmetic on its arguments, so the two share no state.
 */
#include "core/picture/exif_orientation.h"

#include <cstring>

#include "core/endian.h"

namespace morvane {
namespace {

// The TIFF structure in an EXIF block; every read is checked by its caller.
struct Tiff {
  const std::uint8_t* data;
  std::size_t size;
  bool bigEndian;

  // Subtracting after the first test avoids offset + count, which could wrap round and pass.
  bool fits(std::size_t offset, std::size_t count) const {
    return offset <= size && size - offset >= count;
  }
  std::uint32_t u16(std::size_t offset) const {
    return bigEndian ? bigEndian16(data + offset) : littleEndian16(data + offset);
  }
  std::uint32_t u32(std::size_t offset) const {
    return bigEndian ? bigEndian32(data + offset) : littleEndian32(data + offset);
  }
};

constexpr std::uint32_t orientationTag = 0x0112;
constexpr std::uint32_t typeShort = 3;
constexpr std::size_t entrySize = 12;

}  // namespace

int exifOrientation(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t signature[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (size < sizeof signature || std::memcmp(data, signature, sizeof signature) != 0) return 0;

  Tiff tiff{data + sizeof signature, size - sizeof signature, false};
  if (!tiff.fits(0, 8)) return 1;
  if (tiff.data[0] == 'M' && tiff.data[1] == 'M')
    tiff.bigEndian = true;
  else if (tiff.data[0] != 'I' || tiff.data[1] != 'I')
    return 1;
  if (tiff.u16(2) != 42) return 1;

  // Offsets count from the TIFF header, which is why tiff.data starts past the signature.
  const std::size_t ifd = tiff.u32(4);
  if (!tiff.fits(ifd, 2)) return 1;
  const std::uint32_t entries = tiff.u16(ifd);
  for (std::uint32_t i = 0; i < entries; ++i) {
    // The 2 skips the entry count: with ifd 8, entry 2 starts at 8 + 2 + 24 = 34.
    const std::size_t entry = ifd + 2 + i * entrySize;
    if (!tiff.fits(entry, entrySize)) return 1;
    if (tiff.u16(entry) != orientationTag) continue;
    // One SHORT, held in the first two bytes of the value field.
    if (tiff.u16(entry + 2) != typeShort || tiff.u32(entry + 4) != 1) return 1;
    // Reading four bytes here would turn a big-endian 6 into 0x60000.
    const std::uint32_t orientation = tiff.u16(entry + 8);
    return orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 1;
  }
  return 1;
}

OrientedLayout orientedLayout(int orientation, int storedWidth, int storedHeight) {
  const std::ptrdiff_t w = storedWidth, h = storedHeight;
  // Orientations 5 to 8 turn the picture a quarter, swapping its sides.
  const std::ptrdiff_t width = orientation >= 5 ? h : w;
  const int outWidth = static_cast<int>(width);
  const int outHeight = static_cast<int>(orientation >= 5 ? w : h);
  // For orientation 6 and a stored 3 x 2 picture, width is 2, start 1, stepX 2 and stepY -1: pixel
  // (0, 0) lands at 1, the top right, and (2, 1) at 1 + 4 - 1 = 4, the bottom left.
  switch (orientation) {
    case 2: return {outWidth, outHeight, w - 1, -1, width};                     // mirrored
    case 3: return {outWidth, outHeight, (h - 1) * width + w - 1, -1, -width};  // half turn
    case 4: return {outWidth, outHeight, (h - 1) * width, 1, -width};           // upside down
    case 5: return {outWidth, outHeight, 0, width, 1};                          // transposed
    case 6: return {outWidth, outHeight, h - 1, width, -1};                     // turn clockwise
    case 7: return {outWidth, outHeight, (w - 1) * width + h - 1, -width, -1};  // transverse
    case 8: return {outWidth, outHeight, (w - 1) * width, -width, 1};  // turn anticlockwise
    // Also takes the 0 that exifOrientation returns without EXIF.
    default: return {outWidth, outHeight, 0, 1, width};                // as stored
  }
}

}  // namespace morvane
