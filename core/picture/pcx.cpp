#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "core/endian.h"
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

// The RLE stream, decoded as it is pulled from the source, at most `limit`
// bytes of it: a byte of 0xC0 and above repeats the next byte (its low six
// bits) times; any other byte stands for itself. Runs carry on across
// planes and scan lines, as some writers let them.
class RleStream {
 public:
  RleStream(SourceReader& in, std::uint64_t limit) : in_(in), limit_(limit) {}

  bool fill(std::uint8_t* out, std::size_t count) {
    std::uint8_t* const end = out + count;
    while (out < end) {
      if (runLeft_ > 0) {
        const std::size_t n = std::min(runLeft_, static_cast<std::size_t>(end - out));
        std::memset(out, value_, n);
        out += n;
        runLeft_ -= n;
        continue;
      }
      if (piece_.empty() && !more()) return false;
      // Bytes that stand for themselves, as far as they go, then a run.
      const std::uint8_t* p = piece_.data();
      const std::uint8_t* const stop =
          p + std::min(piece_.size(), static_cast<std::size_t>(end - out));
      while (p < stop && *p < 0xC0) *out++ = *p++;
      piece_ = piece_.subspan(static_cast<std::size_t>(p - piece_.data()));
      if (out == end || piece_.empty()) continue;
      runLeft_ = piece_[0] & 0x3F;
      piece_ = piece_.subspan(1);
      if (piece_.empty() && !more()) return false;
      value_ = piece_[0];
      piece_ = piece_.subspan(1);
    }
    return true;
  }

 private:
  bool more() {
    if (limit_ == 0) return false;
    piece_ = in_.next(static_cast<std::size_t>(std::min<std::uint64_t>(limit_, SIZE_MAX)));
    limit_ -= piece_.size();
    return !piece_.empty();
  }

  SourceReader& in_;
  std::uint64_t limit_;
  ByteView piece_;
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
void toPixels(const Header& header, const std::uint8_t* line, const std::uint32_t* colours,
              std::uint32_t* out) {
  const auto plane = [&](std::int64_t p) { return line + p * header.bytesPerLine; };
  const auto bit = [&](std::int64_t p, std::int64_t x) {
    return plane(p)[x / 8] >> (7 - x % 8) & 1;
  };
  const std::int64_t width = header.width;
  switch (header.layout) {
    case Layout::mono:
      for (std::int64_t x = 0; x < width; ++x)
        out[x] = bit(0, x) ? opaquePixel(255, 255, 255) : opaquePixel(0, 0, 0);
      break;
    case Layout::sixteen:
      for (std::int64_t x = 0; x < width; ++x)
        out[x] = colours[bit(0, x) | bit(1, x) << 1 | bit(2, x) << 2 | bit(3, x) << 3];
      break;
    case Layout::indexed:
      for (std::int64_t x = 0; x < width; ++x) out[x] = colours[plane(0)[x]];
      break;
    case Layout::truecolour: {
      const std::uint8_t *red = plane(0), *green = plane(1), *blue = plane(2);
      for (std::int64_t x = 0; x < width; ++x) out[x] = opaquePixel(red[x], green[x], blue[x]);
      break;
    }
  }
}

// The rows from the RLE data, at most `dataBytes` of it (of which there may
// be more where the size is known).
DecodeStatus decodeRows(const Header& header, SourceReader& in, std::uint64_t dataBytes,
                        std::optional<std::uint64_t> knownSize, const std::uint8_t* palette,
                        const DecodeLimits& limits, RowSink& sink) {
  // Two bytes of RLE make at most 63, so a shorter stream cannot hold the
  // picture: where the size is known, that is seen before anything is
  // allocated.
  const std::int64_t lineBytes = header.bytesPerLine * header.planes;
  if (knownSize && 2 * lineBytes * header.height > 63 * static_cast<std::int64_t>(*knownSize))
    return PictureError::truncated();
  if (!sink.begin({static_cast<int>(header.width), static_cast<int>(header.height)}))
    return PictureError::overLimits(header.width, header.height, limits);
  std::uint32_t colours[256];
  const int paletteEntries = header.layout == Layout::indexed ? 256 : 16;
  for (int i = 0; i < paletteEntries; ++i) colours[i] = paletteColour(palette + 3 * i);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(header.width));
  std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
  RleStream stream(in, dataBytes);
  for (std::int64_t y = 0; y < header.height; ++y) {
    if (!stream.fill(line.data(), line.size())) return PictureError::truncated();
    toPixels(header, line.data(), colours, row.data());
    sink.row(static_cast<int>(y), row.data());
  }
  return Done{};
}

}  // namespace

// Decoded as it is read, but for a 256-colour file whose source cannot
// look ahead: its palette follows the pixels, so that one is read whole.
DecodeStatus decodePcx(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  SourceReader in(source);
  const std::uint8_t* h = in.take(headerSize);
  if (h == nullptr) return PictureError::truncated();
  std::uint8_t head[headerSize];
  std::memcpy(head, h, headerSize);
  const auto header = readHeader(head, limits);
  if (!header) return header.error();
  constexpr std::uint64_t everything = UINT64_MAX;
  if (header->layout != Layout::indexed)
    return decodeRows(*header, in, everything, in.left(), head + 16, limits, sink);

  std::uint8_t palette[paletteSize];
  if (const std::optional<std::uint64_t> left = in.left();
      left && *left >= paletteSize && in.copyEnd(palette, paletteSize)) {
    if (palette[0] != 0x0C) return PictureError::damaged();
    return decodeRows(*header, in, *left - paletteSize, *left - paletteSize, palette + 1, limits,
                      sink);
  }
  const ByteView rest = in.rest();
  if (rest.size() < paletteSize) return PictureError::truncated();
  const ByteView data = rest.first(rest.size() - paletteSize);
  if (rest[data.size()] != 0x0C) return PictureError::damaged();
  MemorySource pixels(data);
  SourceReader pixelReader(pixels);
  return decodeRows(*header, pixelReader, everything, data.size(), rest.data() + data.size() + 1,
                    limits, sink);
}

}  // namespace morvane::decoders
