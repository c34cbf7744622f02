#include "core/picture/dib.h"

#include <algorithm>
#include <bit>

namespace morvane::dib {
namespace {

constexpr std::uint32_t opaque = 0xFF000000;

bool knownHeaderSize(std::uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool knownBitDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A mask's set bits must be one contiguous run inside the pixel.
std::optional<ChannelMask> channelMask(std::uint32_t mask, int bitsPerPixel) {
  if (mask == 0) return std::nullopt;
  if (bitsPerPixel < 32 && (mask >> bitsPerPixel) != 0) return std::nullopt;
  const int shift = std::countr_zero(mask);
  const std::uint32_t run = mask >> shift;
  if ((run & (run + 1)) != 0) return std::nullopt;
  return ChannelMask{mask, shift};
}

bool readMasks(Format& format, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
               std::uint32_t alpha) {
  const auto r = channelMask(red, format.bitsPerPixel);
  const auto g = channelMask(green, format.bitsPerPixel);
  const auto b = channelMask(blue, format.bitsPerPixel);
  if (!r || !g || !b || (red & green) || (red & blue) || (green & blue)) return false;
  format.red = *r;
  format.green = *g;
  format.blue = *b;
  // Alpha is only a hint in a bitmap: a mask that cannot be read, or that
  // shares bits with a colour, counts as no alpha rather than a bad file.
  const auto a = channelMask(alpha, format.bitsPerPixel);
  format.alpha = a && !(alpha & (red | green | blue)) ? *a : ChannelMask{};
  return true;
}

void defaultMasks(Format& format) {
  if (format.bitsPerPixel == 16)
    readMasks(format, 0x7C00, 0x03E0, 0x001F, 0);
  else if (format.bitsPerPixel == 32)
    readMasks(format, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
}

// v scaled from 0..mask>>shift to 0..255, rounded.
std::uint32_t channel(std::uint32_t pixel, const ChannelMask& c) {
  const std::uint64_t max = c.mask >> c.shift;
  const std::uint64_t v = (pixel & c.mask) >> c.shift;
  return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
}

class Pixels {
 public:
  explicit Pixels(const Format& format) : format_(format) {}

  // File rows are bottom-up unless the header said otherwise.
  int pictureRow(std::int64_t fileRow) const {
    return static_cast<int>(format_.topDown ? fileRow : format_.height - 1 - fileRow);
  }

  bool indexed(std::uint32_t* out, std::uint32_t index) const {
    if (index >= format_.palette.size()) return false;
    *out = format_.palette[index];
    return true;
  }

  std::uint32_t masked(std::uint32_t pixel, Alpha alpha) const {
    const std::uint32_t a = alpha == Alpha::fromPixels && format_.alpha.mask
                                ? channel(pixel, format_.alpha) << 24
                                : opaque;
    return a | channel(pixel, format_.red) << 16 | channel(pixel, format_.green) << 8 |
           channel(pixel, format_.blue);
  }

 private:
  const Format& format_;
};

bool decodeRows(const Format& format, const std::uint8_t* data, Alpha alpha,
                std::vector<std::uint32_t>& out, RowSink& sink) {
  const std::uint64_t stride = rowBytes(format.width, format.bitsPerPixel);
  for (std::int64_t r = 0; r < format.height; ++r) {
    if (!decodeRow(format, data + static_cast<std::uint64_t>(r) * stride, alpha, out.data()))
      return false;
    sink.row(pictureRow(format, r), out.data());
  }
  return true;
}

// RLE8 and RLE4: pairs of (count, value); a count of 0 escapes to end of
// line (0), end of bitmap (1), a delta (2, then dx and dy) or a literal of
// `value` pixels padded to a 16-bit boundary. Rows are always bottom-up and
// the cursor only moves on, so each row is given once the cursor leaves it.
bool decodeRle(const Format& format, const std::uint8_t* data, std::size_t size,
               std::vector<std::uint32_t>& out, RowSink& sink) {
  Pixels pixels(format);
  const bool four = format.compression == Compression::rle4;
  // Some writers encode a row's padding too, so a row may be written up to
  // its padded width; what lies past the picture's width is dropped.
  const std::int64_t rowEnd = static_cast<std::int64_t>(
      rowBytes(format.width, format.bitsPerPixel) * 8 / static_cast<unsigned>(format.bitsPerPixel));
  ByteReader in(data, size);
  std::int64_t x = 0, y = 0;
  const std::uint32_t skipped = format.palette[0];
  // Gives the cursor's row and the rows before `to` that nothing wrote.
  const auto moveTo = [&](std::int64_t to) {
    for (; y < std::min(to, format.height); ++y) {
      sink.row(pixels.pictureRow(y), out.data());
      std::fill(out.begin(), out.end(), skipped);
    }
    y = to;
  };
  const auto fits = [&](std::int64_t n) { return y < format.height && x + n <= rowEnd; };
  // Writes n pixels at the cursor, the i-th of index indexAt(i).
  const auto write = [&](int n, auto indexAt) {
    if (!fits(n)) return false;
    for (int i = 0; i < n; ++i, ++x)
      if (x < format.width && !pixels.indexed(&out[x], indexAt(i))) return false;
    return true;
  };
  std::fill(out.begin(), out.end(), skipped);
  while (true) {
    const auto count = in.u8();
    const auto value = in.u8();
    if (!count || !value) return false;
    if (*count > 0) {
      const unsigned v = *value;
      if (!write(*count, [&](int i) { return four ? (i % 2 == 0 ? v >> 4 : v & 0x0F) : v; }))
        return false;
      continue;
    }
    switch (*value) {
      case 0:
        x = 0;
        if (y + 1 > format.height) return false;
        moveTo(y + 1);
        break;
      case 1:
        moveTo(format.height);
        return true;
      case 2: {
        const auto dx = in.u8();
        const auto dy = in.u8();
        if (!dx || !dy) return false;
        x += *dx;
        if (y + *dy >= format.height || x > rowEnd) return false;
        moveTo(y + *dy);
        break;
      }
      default: {
        const int n = *value;
        const std::size_t bytes = four ? (n + 1) / 2 : n;
        const std::uint8_t* literal = in.take(bytes + bytes % 2);
        if (!literal || !write(n, [&](int i) -> unsigned {
              return four ? (i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 0x0F) : literal[i];
            }))
          return false;
      }
    }
  }
}

}  // namespace

int pictureRow(const Format& format, std::int64_t fileRow) { return Pixels(format).pictureRow(fileRow); }

bool decodeRow(const Format& format, const std::uint8_t* in, Alpha alpha, std::uint32_t* out) {
  const Pixels pixels(format);
  const int bits = format.bitsPerPixel;
  for (std::int64_t x = 0; x < format.width; ++x) {
    switch (bits) {
      case 1:
      case 4:
      case 8: {
        // Indices are packed from the high bits of each byte.
        const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
        const unsigned index = (in[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (!pixels.indexed(&out[x], index)) return false;
        break;
      }
      case 16:
        out[x] = pixels.masked(in[2 * x] | in[2 * x + 1] << 8, alpha);
        break;
      case 24:
        out[x] = opaque | std::uint32_t{in[3 * x + 2]} << 16 | in[3 * x + 1] << 8 | in[3 * x];
        break;
      default:
        out[x] = pixels.masked(std::uint32_t{in[4 * x]} | std::uint32_t{in[4 * x + 1]} << 8 |
                                   std::uint32_t{in[4 * x + 2]} << 16 |
                                   std::uint32_t{in[4 * x + 3]} << 24,
                               alpha);
    }
  }
  return true;
}

std::uint64_t rowBytes(std::int64_t width, int bitsPerPixel) {
  const std::uint64_t bits = static_cast<std::uint64_t>(width) * bitsPerPixel;
  return (bits + 31) / 32 * 4;
}

std::optional<Format> readFormat(ByteReader& reader, std::size_t paletteEnd) {
  const auto headerSize = reader.u32();
  if (!headerSize || !knownHeaderSize(*headerSize)) return std::nullopt;
  const std::uint8_t* h = reader.take(*headerSize - 4);
  if (!h) return std::nullopt;
  ByteReader header(h, *headerSize - 4);

  Format format;
  std::uint32_t coloursUsed = 0;
  std::size_t entrySize = 4;
  std::uint32_t masks[4] = {};
  if (*headerSize == 12) {
    // The core header: unsigned 16-bit sizes, always bottom-up, 3-byte
    // palette entries, no compression.
    format.width = *header.u16();
    format.height = *header.u16();
    header.skip(2);  // planes
    format.bitsPerPixel = *header.u16();
    entrySize = 3;
  } else {
    format.width = *header.i32();
    // Height is signed: negative means top-down. Widened before negating
    // so that INT32_MIN stays representable.
    const std::int64_t height = *header.i32();
    format.topDown = height < 0;
    format.height = height < 0 ? -height : height;
    header.skip(2);  // planes
    format.bitsPerPixel = *header.u16();
    const std::uint32_t compression = *header.u32();
    if (compression > 3) return std::nullopt;
    format.compression = static_cast<Compression>(compression);
    header.skip(12);  // image size and resolutions
    coloursUsed = *header.u32();
    header.skip(4);  // colours important
    for (int i = 0; i < 4 && header.remaining() >= 4; ++i) masks[i] = *header.u32();
  }
  if (format.width <= 0 || format.height == 0 || !knownBitDepth(format.bitsPerPixel))
    return std::nullopt;

  switch (format.compression) {
    case Compression::rgb:
      defaultMasks(format);
      break;
    case Compression::rle8:
    case Compression::rle4:
      if (format.bitsPerPixel != (format.compression == Compression::rle8 ? 8 : 4) ||
          format.topDown)
        return std::nullopt;
      break;
    case Compression::bitFields:
      if (format.bitsPerPixel != 16 && format.bitsPerPixel != 32) return std::nullopt;
      // A 40-byte header keeps its three masks just after it.
      if (*headerSize == 40)
        for (int i = 0; i < 3; ++i) {
          const auto m = reader.u32();
          if (!m) return std::nullopt;
          masks[i] = *m;
        }
      if (!readMasks(format, masks[0], masks[1], masks[2], masks[3])) return std::nullopt;
      break;
  }

  if (paletteEnd < reader.offset()) return std::nullopt;
  // The table holds coloursUsed entries (all the bit depth allows when 0);
  // a 16-, 24- or 32-bit bitmap may carry one too, which is skipped.
  const bool indexed = format.bitsPerPixel <= 8;
  const std::uint64_t depthEntries = indexed ? std::uint64_t{1} << format.bitsPerPixel : 0;
  std::uint64_t tableBytes = (coloursUsed ? coloursUsed : depthEntries) * entrySize;
  const std::uint64_t room = paletteEnd - reader.offset();
  if (tableBytes > room) tableBytes = room / entrySize * entrySize;
  if (tableBytes > reader.remaining()) return std::nullopt;
  const std::uint8_t* table = reader.take(static_cast<std::size_t>(tableBytes));
  if (indexed) {
    const std::uint64_t entries = std::min(tableBytes / entrySize, depthEntries);
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = table + i * entrySize;  // blue, green, red(, reserved)
      format.palette.push_back(opaque | std::uint32_t{e[2]} << 16 | e[1] << 8 | e[0]);
    }
  }
  return format;
}

bool decodePixelRows(const Format& format, const std::uint8_t* data, std::size_t size,
                     const DecodeLimits& limits, Alpha alpha, RowSink& sink) {
  if (!fitsLimits(format.width, format.height, limits)) return false;
  const bool rle =
      format.compression == Compression::rle8 || format.compression == Compression::rle4;
  if (format.bitsPerPixel <= 8 && format.palette.empty()) return false;
  if (!rle &&
      rowBytes(format.width, format.bitsPerPixel) * static_cast<std::uint64_t>(format.height) >
          size)
    return false;

  if (!sink.begin({static_cast<int>(format.width), static_cast<int>(format.height)})) return false;
  std::vector<std::uint32_t> row(static_cast<std::size_t>(format.width), opaque);
  return rle ? decodeRle(format, data, size, row, sink) : decodeRows(format, data, alpha, row, sink);
}

std::optional<Picture> decodePixels(const Format& format, const std::uint8_t* data,
                                    std::size_t size, const DecodeLimits& limits, Alpha alpha) {
  PictureSink sink(limits);
  if (!decodePixelRows(format, data, size, limits, alpha, sink)) return std::nullopt;
  return std::move(sink.picture);
}

}  // namespace morvane::dib
