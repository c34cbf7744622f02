#include <algorithm>
#include <cstring>
#include <vector>

#include "core/picture/byte_reader.h"
#include "core/picture/decoders.h"

namespace morvane::decoders {
namespace {

constexpr std::size_t headerSize = 128;
// A 256-colour file ends with 0x0C and 256 red-green-blue entries.
constexpr std::size_t paletteSize = 1 + 3 * 256;
constexpr std::uint32_t opaque = 0xFF000000;

std::uint32_t rgb(const std::uint8_t* p) {
  return opaque | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

unsigned le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

// The RLE stream: a byte of 0xC0 and above repeats the next byte (its low
// six bits) times; any other byte stands for itself. Runs carry on across
// planes and scan lines, as some writers let them.
class RleStream {
 public:
  RleStream(const std::uint8_t* data, std::size_t size) : in_(data, size) {}

  bool fill(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
      if (runLeft_ == 0) {
        const auto b = in_.u8();
        if (!b) return false;
        if (*b >= 0xC0) {
          const auto v = in_.u8();
          if (!v) return false;
          runLeft_ = *b & 0x3F;
          value_ = *v;
        } else {
          runLeft_ = 1;
          value_ = *b;
        }
      }
      const std::size_t n = std::min(runLeft_, count);
      std::memset(out, value_, n);
      out += n;
      count -= n;
      runLeft_ -= n;
    }
    return true;
  }

 private:
  ByteReader in_;
  std::size_t runLeft_ = 0;
  std::uint8_t value_ = 0;
};

}  // namespace

// Layouts: 1 plane of 1 bit (black and white), 4 planes of 1 bit (16
// colours from the header's palette), 1 plane of 8 bits (the 256-colour
// palette at the end of the file) and 3 planes of 8 bits (red, green, blue).
// Each scan line holds every plane's bytes-per-line bytes in turn.
bool decodePcxRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink) {
  if (bytes.size() < headerSize) return false;
  const std::uint8_t* h = bytes.data();
  if (h[0] != 0x0A || h[2] != 1) return false;
  const int bits = h[3], planes = h[65];
  const bool mono = bits == 1 && planes == 1, sixteen = bits == 1 && planes == 4;
  const bool indexed = bits == 8 && planes == 1, truecolour = bits == 8 && planes == 3;
  if (!mono && !sixteen && !indexed && !truecolour) return false;

  // The window is inclusive: Xmin..Xmax, Ymin..Ymax.
  const std::int64_t xMin = le16(h + 4), yMin = le16(h + 6), xMax = le16(h + 8),
                     yMax = le16(h + 10);
  const std::int64_t width = xMax - xMin + 1, height = yMax - yMin + 1;
  if (xMax < xMin || yMax < yMin || !fitsLimits(width, height, limits)) return false;
  const std::int64_t bytesPerLine = le16(h + 66);
  if (bytesPerLine * 8 < width * bits) return false;

  std::size_t dataEnd = bytes.size();
  if (indexed) {
    if (bytes.size() < headerSize + paletteSize || bytes[bytes.size() - paletteSize] != 0x0C)
      return false;
    dataEnd -= paletteSize;
  }
  // Two bytes of RLE make at most 63, so a shorter stream cannot hold the
  // picture; checked before anything is allocated.
  const std::int64_t lineBytes = bytesPerLine * planes;
  const std::int64_t available = static_cast<std::int64_t>(dataEnd - headerSize);
  if (2 * lineBytes * height > 63 * available) return false;

  const std::uint8_t* palette = indexed ? bytes.data() + dataEnd + 1 : h + 16;
  if (!sink.begin({static_cast<int>(width), static_cast<int>(height)})) return false;
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
  RleStream stream(bytes.data() + headerSize, dataEnd - headerSize);
  const auto plane = [&](std::int64_t p) { return line.data() + p * bytesPerLine; };
  const auto bit = [&](std::int64_t p, std::int64_t x) {
    return plane(p)[x / 8] >> (7 - x % 8) & 1;
  };
  for (std::int64_t y = 0; y < height; ++y) {
    if (!stream.fill(line.data(), line.size())) return false;
    std::uint32_t* out = row.data();
    for (std::int64_t x = 0; x < width; ++x) {
      if (mono) {
        out[x] = bit(0, x) ? 0xFFFFFFFF : opaque;
      } else if (sixteen) {
        const int index = bit(0, x) | bit(1, x) << 1 | bit(2, x) << 2 | bit(3, x) << 3;
        out[x] = rgb(palette + 3 * index);
      } else if (indexed) {
        out[x] = rgb(palette + 3 * plane(0)[x]);
      } else {
        out[x] = opaque | std::uint32_t{plane(0)[x]} << 16 | std::uint32_t{plane(1)[x]} << 8 |
                 plane(2)[x];
      }
    }
    sink.row(static_cast<int>(y), out);
  }
  return true;
}

std::optional<Picture> decodePcx(const Bytes& bytes, const DecodeLimits& limits) {
  return decodeWhole(decodePcxRows, bytes, limits);
}

}  // namespace morvane::decoders
