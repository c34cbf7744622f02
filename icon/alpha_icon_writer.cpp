/*
 * Builds an icon file in memory from a list of images. Each image is first encoded on its own, as
 * a bitmap or a PNG, because the directory written ahead of the data needs every entry's length
 * and offset. The encoded entries then follow in the same order as their directory records. One
 * image that is refused or fails to encode makes the whole result empty.
 */
#include "icon/alpha_icon_writer.h"

#include "icon/png_entry.h"

namespace morvane::icon {
namespace {

constexpr int directoryHeaderBytes = 6;
constexpr int directoryEntryBytes = 16;
constexpr int bitmapHeaderBytes = 40;

void put(Bytes& out, const Bytes& field) { out.insert(out.end(), field.begin(), field.end()); }
void put2(Bytes& out, int value) { put(out, toBytes2(static_cast<std::int16_t>(value))); }
void put4(Bytes& out, std::int64_t value) { put(out, toBytes4(static_cast<std::int32_t>(value))); }

// Rows are stored bottom-up and padded to 4 bytes; the mask's rows too.
std::size_t rowBytes(int n, int bitsPerPixel) {
  // Rounds the bits up to whole 32-bit words: 17 pixels at 24 bits are 408 bits, so 13 words or 52
  // bytes.
  return (static_cast<std::size_t>(n) * bitsPerPixel + 31) / 32 * 4;
}

// A bitmap image: its header (the height counts the colour rows and the
// mask rows), the colour rows, then the mask.
Bytes bitmapEntry(const IconImage& image, Depth depth) {
  const int n = image.size;
  const int bits = depth == Depth::bits32 ? 32 : 24;
  const std::size_t colourRow = rowBytes(n, bits), maskRow = rowBytes(n, 1);
  Bytes out;
  out.reserve(bitmapHeaderBytes + (colourRow + maskRow) * n);
  put4(out, bitmapHeaderBytes);
  put4(out, n);
  put4(out, 2 * n);
  put2(out, 1);  // planes
  put2(out, bits);
  put4(out, 0);  // no compression
  put4(out, static_cast<std::int64_t>((colourRow + maskRow) * n));
  for (int field = 0; field < 4; ++field) put4(out, 0);  // resolutions, colours

  for (int y = n - 1; y >= 0; --y) {
    const std::size_t start = out.size();
    for (int x = 0; x < n; ++x) {
      const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * n + x];
      // Lowest byte first gives the blue, green, red, alpha order of bitmap rows.
      out.push_back(static_cast<std::uint8_t>(p));
      out.push_back(static_cast<std::uint8_t>(p >> 8));
      out.push_back(static_cast<std::uint8_t>(p >> 16));
      if (bits == 32) out.push_back(static_cast<std::uint8_t>(p >> 24));
    }
    // Pads the row with zeros: 17 pixels at 24 bits fill 51 bytes of 52.
    out.resize(start + colourRow, 0);
  }
  for (int y = n - 1; y >= 0; --y) {
    Bytes row(maskRow, 0);
    // Only alpha 0 sets a mask bit, leftmost pixel in the highest bit: x = 9 sets 0x40 in byte 1.
    // Partly transparent pixels stay 0 here and rely on their alpha.
    if (depth == Depth::bits32)
      for (int x = 0; x < n; ++x)
        if ((image.pixels[static_cast<std::size_t>(y) * n + x] >> 24) == 0)
          row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    put(out, row);
  }
  return out;
}

}  // namespace

Bytes alphaIconFile(const std::vector<IconImage>& images, Depth depth, int pngFrom) {
  std::vector<Bytes> entries;
  for (const IconImage& image : images) {
    // These bounds let the side fit the directory's single byte and keep the encoder's pixel
    // indexing inside the vector.
    if (image.size < 1 || image.size > 256 ||
        image.pixels.size() != static_cast<std::size_t>(image.size) * image.size)
      return {};
    const bool png = pngFrom > 0 && image.size >= pngFrom;
    entries.push_back(png ? pngEntry(image, depth) : bitmapEntry(image, depth));
    if (entries.back().empty()) return {};
  }

  Bytes file;
  put2(file, 0);  // reserved
  put2(file, 1);  // an icon, not a cursor
  put2(file, static_cast<int>(images.size()));
  // Image data begins right after the directory: with two images, at 6 + 2 * 16 = 38. Each entry
  // then moves the offset on by its own length.
  std::int64_t offset = directoryHeaderBytes + directoryEntryBytes * static_cast<std::int64_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int n = images[i].size;
    // A side of 256 is stored as 0.
    file.push_back(static_cast<std::uint8_t>(n == 256 ? 0 : n));
    file.push_back(static_cast<std::uint8_t>(n == 256 ? 0 : n));
    file.push_back(0);  // no palette
    file.push_back(0);
    put2(file, 1);  // planes
    put2(file, depth == Depth::bits32 ? 32 : 24);
    put4(file, static_cast<std::int64_t>(entries[i].size()));
    put4(file, offset);
    offset += static_cast<std::int64_t>(entries[i].size());
  }
  for (const Bytes& entry : entries) put(file, entry);
  return file;
}

}  // namespace morvane::icon
