#include "core/picture/dib.h"

#include <algorithm>
#include <bit>

#include "core/endian.h"

namespace morvane::dib {
namespace {

constexpr std::uint32_t coreHeaderSize = 12;
constexpr std::uint32_t infoHeaderSize = 40;

bool knownHeaderSize(std::uint32_t size) {
  return size == coreHeaderSize || size == infoHeaderSize || size == 52 || size == 56 ||
         size == 108 || size == 124;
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

// What the header holds beyond the Format itself.
struct HeaderRest {
  std::uint32_t coloursUsed = 0;
  std::size_t entrySize = 4;    // bytes per palette entry
  std::uint32_t masks[4] = {};  // red, green, blue, alpha: as far as the header has them
};

// The core header: unsigned 16-bit sizes, always bottom-up, 3-byte
// palette entries, no compression.
void readCoreHeader(ByteReader& header, Format& format, HeaderRest& rest) {
  format.width = *header.u16();
  format.height = *header.u16();
  header.skip(2);  // planes
  format.bitsPerPixel = *header.u16();
  rest.entrySize = 3;
}

// The 40-byte header and its longer successors, which add the masks.
DecodeStatus readInfoHeader(ByteReader& header, Format& format, HeaderRest& rest) {
  format.width = *header.i32();
  // Height is signed: negative means top-down. Widened before negating so
  // that INT32_MIN stays representable.
  const std::int64_t height = *header.i32();
  format.topDown = height < 0;
  format.height = height < 0 ? -height : height;
  header.skip(2);  // planes
  format.bitsPerPixel = *header.u16();
  const std::uint32_t compression = *header.u32();
  // 4 and 5 hold a whole JPEG or PNG file; 6 is a Windows CE variant.
  if (compression > 3) return PictureError::unsupported();
  format.compression = static_cast<Compression>(compression);
  header.skip(12);  // image size and resolutions
  rest.coloursUsed = *header.u32();
  header.skip(4);  // colours important
  for (int i = 0; i < 4 && header.remaining() >= 4; ++i) rest.masks[i] = *header.u32();
  return Done{};
}

// The compression fits the bit depth, and the masks are readable.
DecodeStatus readCompression(ByteReader& reader, std::uint32_t headerSize, Format& format,
                             HeaderRest& rest) {
  switch (format.compression) {
    case Compression::rgb: defaultMasks(format); break;
    case Compression::rle8:
    case Compression::rle4:
      if (format.bitsPerPixel != (format.compression == Compression::rle8 ? 8 : 4) ||
          format.topDown)
        return PictureError::damaged();
      break;
    case Compression::bitFields:
      if (format.bitsPerPixel != 16 && format.bitsPerPixel != 32) return PictureError::damaged();
      // A 40-byte header keeps its three masks just after it.
      if (headerSize == infoHeaderSize)
        for (int i = 0; i < 3; ++i) {
          const auto m = reader.u32();
          if (!m) return PictureError::damaged();
          rest.masks[i] = *m;
        }
      if (!readMasks(format, rest.masks[0], rest.masks[1], rest.masks[2], rest.masks[3]))
        return PictureError::damaged();
      break;
  }
  return Done{};
}

// The table holds coloursUsed entries (all the bit depth allows when 0); a
// 16-, 24- or 32-bit bitmap may carry one too, which is skipped.
DecodeStatus readPalette(ByteReader& reader, std::size_t paletteEnd, const HeaderRest& rest,
                         Format& format) {
  if (paletteEnd < reader.offset()) return PictureError::damaged();
  const bool indexed = format.bitsPerPixel <= 8;
  const std::uint64_t depthEntries = indexed ? std::uint64_t{1} << format.bitsPerPixel : 0;
  std::uint64_t tableBytes = (rest.coloursUsed ? rest.coloursUsed : depthEntries) * rest.entrySize;
  const std::uint64_t room = paletteEnd - reader.offset();
  if (tableBytes > room) tableBytes = room / rest.entrySize * rest.entrySize;
  if (tableBytes > reader.remaining()) return PictureError::damaged();
  const std::uint8_t* table = reader.take(static_cast<std::size_t>(tableBytes));
  if (indexed) {
    const std::uint64_t entries = std::min(tableBytes / rest.entrySize, depthEntries);
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = table + i * rest.entrySize;  // blue, green, red(, reserved)
      format.palette.push_back(opaquePixel(e[2], e[1], e[0]));
    }
  }
  return Done{};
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
    const std::uint32_t a =
        alpha == Alpha::fromPixels && format_.alpha.mask ? channel(pixel, format_.alpha) : 255;
    return argbPixel(a, channel(pixel, format_.red), channel(pixel, format_.green),
                     channel(pixel, format_.blue));
  }

 private:
  const Format& format_;
};

// One uncompressed file row (rowBytes(width, bitsPerPixel) bytes at `in`)
// as format.width pixels; false for an index past the palette.
bool decodeRow(const Pixels& pixels, const Format& format, const std::uint8_t* in, Alpha alpha,
               std::uint32_t* out) {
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
      case 16: out[x] = pixels.masked(littleEndian16(in + 2 * x), alpha); break;
      case 24: out[x] = opaquePixel(in[3 * x + 2], in[3 * x + 1], in[3 * x]); break;
      default: out[x] = pixels.masked(littleEndian32(in + 4 * x), alpha);
    }
  }
  return true;
}

DecodeStatus decodeRows(const Format& format, SourceReader& in, Alpha alpha,
                        std::vector<std::uint32_t>& out, RowSink& sink) {
  const Pixels pixels(format);
  const std::size_t stride = static_cast<std::size_t>(rowBytes(format.width, format.bitsPerPixel));
  for (std::int64_t r = 0; r < format.height; ++r) {
    const std::uint8_t* row = in.take(stride);
    if (row == nullptr) return PictureError::truncated();
    if (!decodeRow(pixels, format, row, alpha, out.data())) return PictureError::damaged();
    sink.row(pixels.pictureRow(r), out.data());
  }
  return Done{};
}

// RLE8 and RLE4: pairs of (count, value). A count above 0 repeats `value`
// (in RLE4 its two halves by turns); a count of 0 escapes by `value` to the
// end of a line, the end of the bitmap, a move, or a literal of `value`
// pixels padded to a 16-bit boundary. Rows are always bottom-up and the
// cursor only moves on, so each row is given once the cursor leaves it.
class RleDecoder {
 public:
  RleDecoder(const Format& format, std::vector<std::uint32_t>& row, RowSink& sink)
      : format_(format),
        pixels_(format),
        four_(format.compression == Compression::rle4),
        // Some writers encode a row's padding too, so a row may be written up
        // to its padded width; what lies past the picture's width is dropped.
        rowEnd_(static_cast<std::int64_t>(rowBytes(format.width, format.bitsPerPixel) * 8 /
                                          static_cast<unsigned>(format.bitsPerPixel))),
        skipped_(format.palette[0]),
        row_(row),
        sink_(sink) {}

  DecodeStatus decode(SourceReader& in) {
    std::fill(row_.begin(), row_.end(), skipped_);
    while (true) {
      const auto count = in.u8();
      const auto value = in.u8();
      if (!count || !value) return PictureError::truncated();
      if (*count > 0) {
        if (!repeat(*count, *value)) return PictureError::damaged();
        continue;
      }
      switch (*value) {
        case endOfLine:
          if (!nextLine()) return PictureError::damaged();
          break;
        case endOfBitmap: moveTo(format_.height); return Done{};
        case move: {
          const auto dx = in.u8();
          const auto dy = in.u8();
          if (!dx || !dy) return PictureError::truncated();
          if (!moveBy(*dx, *dy)) return PictureError::damaged();
          break;
        }
        default:
          if (const DecodeStatus written = literal(in, *value); !written) return written;
      }
    }
  }

 private:
  enum Escape : std::uint8_t { endOfLine = 0, endOfBitmap = 1, move = 2 };

  bool fits(std::int64_t n) const { return y_ < format_.height && x_ + n <= rowEnd_; }

  // n pixels at the cursor, the i-th of palette index indexAt(i).
  template <class IndexAt>
  bool write(int n, IndexAt indexAt) {
    if (!fits(n)) return false;
    for (int i = 0; i < n; ++i, ++x_)
      if (x_ < format_.width && !pixels_.indexed(&row_[x_], indexAt(i))) return false;
    return true;
  }

  bool repeat(int n, unsigned v) {
    return write(n, [&](int i) { return four_ ? (i % 2 == 0 ? v >> 4 : v & 0x0F) : v; });
  }

  DecodeStatus literal(SourceReader& in, int n) {
    const std::size_t bytes = four_ ? (n + 1) / 2 : n;
    const std::uint8_t* literal = in.take(bytes + bytes % 2);
    if (literal == nullptr) return PictureError::truncated();
    if (!write(n, [&](int i) -> unsigned {
          return four_ ? (i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 0x0F) : literal[i];
        }))
      return PictureError::damaged();
    return Done{};
  }

  bool nextLine() {
    x_ = 0;
    if (y_ + 1 > format_.height) return false;
    moveTo(y_ + 1);
    return true;
  }

  bool moveBy(unsigned dx, unsigned dy) {
    x_ += dx;
    if (y_ + dy >= format_.height || x_ > rowEnd_) return false;
    moveTo(y_ + dy);
    return true;
  }

  // Gives the cursor's row and the rows before `to` that nothing wrote.
  void moveTo(std::int64_t to) {
    for (; y_ < std::min(to, format_.height); ++y_) {
      sink_.row(pixels_.pictureRow(y_), row_.data());
      std::fill(row_.begin(), row_.end(), skipped_);
    }
    y_ = to;
  }

  const Format& format_;
  const Pixels pixels_;
  const bool four_;
  const std::int64_t rowEnd_;
  const std::uint32_t skipped_;
  std::vector<std::uint32_t>& row_;
  RowSink& sink_;
  std::int64_t x_ = 0, y_ = 0;
};

}  // namespace

std::uint64_t rowBytes(std::int64_t width, int bitsPerPixel) {
  const std::uint64_t bits = static_cast<std::uint64_t>(width) * bitsPerPixel;
  return (bits + 31) / 32 * 4;
}

Result<Format, PictureError> readFormat(ByteReader& reader, std::size_t paletteEnd) {
  const auto headerSize = reader.u32();
  if (!headerSize) return PictureError::damaged();
  if (!knownHeaderSize(*headerSize)) return PictureError::unsupported();
  const std::uint8_t* h = reader.take(*headerSize - 4);
  if (!h) return PictureError::damaged();
  ByteReader header(h, *headerSize - 4);

  Format format;
  HeaderRest rest;
  if (*headerSize == coreHeaderSize) {
    readCoreHeader(header, format, rest);
  } else if (const DecodeStatus read = readInfoHeader(header, format, rest); !read) {
    return read.error();
  }
  if (format.width <= 0 || format.height == 0) return PictureError::damaged();
  if (!knownBitDepth(format.bitsPerPixel)) return PictureError::unsupported();
  if (const DecodeStatus read = readCompression(reader, *headerSize, format, rest); !read)
    return read.error();
  if (const DecodeStatus read = readPalette(reader, paletteEnd, rest, format); !read)
    return read.error();
  return format;
}

DecodeStatus decodePixelRows(const Format& format, SourceReader& pixels, const DecodeLimits& limits,
                             Alpha alpha, RowSink& sink) {
  if (const DecodeStatus size = checkSize(format.width, format.height, limits); !size) return size;
  if (format.bitsPerPixel <= 8 && format.palette.empty()) return PictureError::damaged();
  if (!sink.begin({static_cast<int>(format.width), static_cast<int>(format.height)}))
    return PictureError::overLimits(format.width, format.height, limits);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(format.width), opaquePixel(0, 0, 0));
  if (format.runLength()) return RleDecoder(format, row, sink).decode(pixels);
  return decodeRows(format, pixels, alpha, row, sink);
}

PictureResult decodePixels(const Format& format, ByteView pixels, const DecodeLimits& limits,
                           Alpha alpha) {
  MemorySource source(pixels);
  SourceReader reader(source);
  PictureSink sink(limits);
  if (const DecodeStatus decoded = decodePixelRows(format, reader, limits, alpha, sink); !decoded)
    return decoded.error();
  return std::move(sink.picture);
}

}  // namespace morvane::dib
