#include <algorithm>
#include <cstring>
#include <vector>

#include "core/endian.h"
#include "core/picture/byte_reader.h"
#include "core/picture/decoders.h"
#include "core/picture/picture_formats.h"

namespace morvane::decoders {
namespace {

constexpr std::size_t headerSize = 128;
// A 256-colour file ends with 0x0C and 256 red-green-blue entries.
constexpr std::size_t paletteSize = 1 + 3 * 256;

// A palette entry: red, green, blue.
std::uint32_t paletteColour(const std::uint8_t* entry) {
  return opaquePixel(entry[0], entry[1], entry[2]);
}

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

// The layouts read: 1 plane of 1 bit (black and white), 4 planes of 1 bit
// (16 colours from the header's palette), 1 plane of 8 bits (the 256-colour
// palette at the end of the file) and 3 planes of 8 bits (red, green, blue).
enum class Layout { mono, sixteen, indexed, truecolour };

struct Header {
  Layout layout = Layout::mono;
  std::int64_t width = 0, height = 0;
  std::int64_t bytesPerLine = 0;  // of each plane
  int planes = 0;
};

Result<Header, PictureError> readHeader(const std::uint8_t* h, const DecodeLimits& limits) {
  if (h[0] != pcxManufacturer) return PictureError::damaged();
  if (h[2] != 1) return PictureError::unsupported();  // stored without RLE
  Header header;
  const int bits = h[3];
  header.planes = h[65];
  if (bits == 1 && header.planes == 1)
    header.layout = Layout::mono;
  else if (bits == 1 && header.planes == 4)
    header.layout = Layout::sixteen;
  else if (bits == 8 && header.planes == 1)
    header.layout = Layout::indexed;
  else if (bits == 8 && header.planes == 3)
    header.layout = Layout::truecolour;
  else
    return PictureError::unsupported();

  // The window is inclusive: Xmin..Xmax, Ymin..Ymax.
  const std::int64_t xMin = littleEndian16(h + 4), yMin = littleEndian16(h + 6);
  const std::int64_t xMax = littleEndian16(h + 8), yMax = littleEndian16(h + 10);
  header.width = xMax - xMin + 1;
  header.height = yMax - yMin + 1;
  if (const DecodeStatus size = checkSize(header.width, header.height, limits); !size)
    return size.error();
  header.bytesPerLine = littleEndian16(h + 66);
  if (header.bytesPerLine * 8 < header.width * bits) return PictureError::damaged();
  return header;
}

// One scan line, every plane's bytesPerLine bytes in turn, as pixels.
void toPixels(const Header& header, const std::uint8_t* line, const std::uint8_t* palette,
              std::uint32_t* out) {
  const auto plane = [&](std::int64_t p) { return line + p * header.bytesPerLine; };
  const auto bit = [&](std::int64_t p, std::int64_t x) {
    return plane(p)[x / 8] >> (7 - x % 8) & 1;
  };
  for (std::int64_t x = 0; x < header.width; ++x) {
    switch (header.layout) {
      case Layout::mono:
        out[x] = bit(0, x) ? opaquePixel(255, 255, 255) : opaquePixel(0, 0, 0);
        break;
      case Layout::sixteen: {
        const int index = bit(0, x) | bit(1, x) << 1 | bit(2, x) << 2 | bit(3, x) << 3;
        out[x] = paletteColour(palette + 3 * index);
        break;
      }
      case Layout::indexed: out[x] = paletteColour(palette + 3 * plane(0)[x]); break;
      case Layout::truecolour: out[x] = opaquePixel(plane(0)[x], plane(1)[x], plane(2)[x]); break;
    }
  }
}

DecodeStatus decodeRows(const Header& header, const std::uint8_t* data, std::size_t size,
                        const std::uint8_t* palette, const DecodeLimits& limits, RowSink& sink) {
  // Two bytes of RLE make at most 63, so a shorter stream cannot hold the
  // picture; checked before anything is allocated.
  const std::int64_t lineBytes = header.bytesPerLine * header.planes;
  if (2 * lineBytes * header.height > 63 * static_cast<std::int64_t>(size))
    return PictureError::truncated();
  if (!sink.begin({static_cast<int>(header.width), static_cast<int>(header.height)}))
    return PictureError::overLimits(header.width, header.height, limits);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(header.width));
  std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
  RleStream stream(data, size);
  for (std::int64_t y = 0; y < header.height; ++y) {
    if (!stream.fill(line.data(), line.size())) return PictureError::truncated();
    toPixels(header, line.data(), palette, row.data());
    sink.row(static_cast<int>(y), row.data());
  }
  return Done{};
}

}  // namespace

// Read whole, because a 256-colour file's palette follows the pixels.
DecodeStatus decodePcx(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  SourceReader in(source);
  const ByteView bytes = in.rest();
  if (bytes.size() < headerSize) return PictureError::truncated();
  const auto header = readHeader(bytes.data(), limits);
  if (!header) return header.error();

  std::size_t dataEnd = bytes.size();
  const std::uint8_t* palette = bytes.data() + 16;  // in the header
  if (header->layout == Layout::indexed) {
    if (bytes.size() < headerSize + paletteSize) return PictureError::truncated();
    dataEnd -= paletteSize;
    if (bytes[dataEnd] != 0x0C) return PictureError::damaged();
    palette = bytes.data() + dataEnd + 1;
  }
  return decodeRows(*header, bytes.data() + headerSize, dataEnd - headerSize, palette, limits,
                    sink);
}

}  // namespace morvane::decoders
