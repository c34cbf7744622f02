// Icons and cursors: a directory of images, of which we draw the largest.
// Each image is either a bitmap (colour rows, then a 1-bit AND mask) or a
// complete PNG file.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/endian.h"
#include "core/picture/byte_reader.h"
#include "core/picture/decoders.h"
#include "core/picture/dib.h"
#include "core/picture/picture_formats.h"

namespace morvane::decoders {
namespace {

constexpr std::uint64_t directoryHeaderBytes = 6;
constexpr std::uint64_t entryBytes = 16;

struct Entry {
  int width = 0;   // the directory's size, 0 read as 256
  int height = 0;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  bool png = false;
  int bitsPerPixel = 0;  // from the image's own header: our icons leave the directory's at 0
};

bool startsWithPngSignature(const Entry& e) {
  return e.size >= pngSignature.size() &&
         std::memcmp(e.data, pngSignature.data(), pngSignature.size()) == 0;
}

// The IHDR chunk must come first: length, "IHDR", width, height, bit depth,
// colour type.
struct PngHeader {
  std::uint32_t width, height;
  int bitsPerPixel;
};

std::optional<PngHeader> readPngHeader(const Entry& e) {
  constexpr std::size_t ihdrEnd = 8 + 8 + 13;
  if (e.size < ihdrEnd || std::memcmp(e.data + 12, "IHDR", 4) != 0) return std::nullopt;
  const std::uint8_t* ihdr = e.data + 16;
  int channels = 0;
  switch (ihdr[9]) {
    case 0: channels = 1; break;  // grey
    case 2: channels = 3; break;  // RGB
    case 3: channels = 1; break;  // palette
    case 4: channels = 2; break;  // grey and alpha
    case 6: channels = 4; break;  // RGBA
    default: return std::nullopt;
  }
  return PngHeader{bigEndian32(ihdr), bigEndian32(ihdr + 4), ihdr[8] * channels};
}

int bitmapBitsPerPixel(const Entry& e) {
  ByteReader r(e.data, e.size);
  const auto format = dib::readFormat(r);
  return format ? format->bitsPerPixel : 0;
}

PictureResult decodePngEntry(const Entry& e, const DecodeLimits& limits, bool keepAlpha) {
  // Refused before libpng sees it: the directory's size is the one we chose by.
  const auto header = readPngHeader(e);
  if (!header || header->width != static_cast<std::uint32_t>(e.width) ||
      header->height != static_cast<std::uint32_t>(e.height))
    return PictureError::damaged();
  return decodeWhole(decodePng, ByteView(e.data, e.size), limits, keepAlpha);
}

// A bitmap image: a bitmap header whose height counts the colour rows and
// the mask rows, a palette, the colour rows, then the AND mask (1 bit per
// pixel, 1 = transparent); rows of both are bottom-up, padded to 4 bytes.
PictureResult decodeBitmapEntry(const Entry& e, const DecodeLimits& limits) {
  ByteReader r(e.data, e.size);
  auto format = dib::readFormat(r);
  if (!format) return format.error();
  // A compressed bitmap would leave the mask nowhere.
  if (format->topDown || (format->compression != dib::Compression::rgb &&
                          format->compression != dib::Compression::bitFields))
    return PictureError::damaged();
  // A header that disagrees with the directory is refused, as an embedded
  // PNG is: the image was chosen by the directory's size.
  if (format->width != e.width || format->height != std::int64_t{e.height} * 2)
    return PictureError::damaged();
  format->height = e.height;

  const std::uint64_t colourBytes = dib::rowBytes(e.width, format->bitsPerPixel) * e.height;
  const std::uint64_t maskRowBytes = dib::rowBytes(e.width, 1);
  if (colourBytes + maskRowBytes * e.height > r.remaining()) return PictureError::damaged();
  const bool alphaChannel = format->alpha.mask != 0;
  auto picture =
      dib::decodePixels(*format, ByteView(r.current(), static_cast<std::size_t>(colourBytes)),
                        limits, alphaChannel ? dib::Alpha::fromPixels : dib::Alpha::opaque);
  if (!picture) return picture;

  // Images with alpha are drawn through it, unless all of it is 0: then,
  // as in images without, through the mask.
  auto& pixels = picture->pixels;
  if (alphaChannel &&
      std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return alphaOf(p) != 0; }))
    return picture;
  const std::uint8_t* mask = r.current() + colourBytes;
  for (int y = 0; y < e.height; ++y) {
    const std::uint8_t* row = mask + static_cast<std::size_t>(e.height - 1 - y) * maskRowBytes;
    std::uint32_t* out = &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width)];
    for (int x = 0; x < e.width; ++x) {
      const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
      out[x] = withAlpha(out[x], transparent ? 0 : 255);
    }
  }
  return picture;
}

// Icon images are at most 256 x 256, and whether alpha or the mask counts
// is known only after every pixel: each is decoded whole.
PictureResult decodeChosenIco(ByteView bytes, const DecodeLimits& limits, bool keepPngAlpha) {
  ByteReader r(bytes.data(), bytes.size());
  const auto reserved = r.u16();
  const auto type = r.u16();
  const auto count = r.u16();
  if (!count) return PictureError::truncated();
  if (*reserved != 0 || (*type != 1 && *type != 2)) return PictureError::damaged();
  if (*count == 0 || *count > maxIconEntries) return PictureError::damaged();
  // The whole directory is read before any image, so its reads below cannot fail.
  const std::uint64_t directoryEnd = directoryHeaderBytes + entryBytes * *count;
  if (directoryEnd > bytes.size()) return PictureError::truncated();

  std::vector<Entry> entries;
  for (int i = 0; i < *count; ++i) {
    Entry e;
    const std::uint8_t width = *r.u8(), height = *r.u8();
    r.skip(6);  // colour count, reserved, planes and bit count (or a cursor's hot spot)
    const std::uint64_t size = *r.u32(), offset = *r.u32();
    // Every image must lie after the directory and inside the file.
    if (offset < directoryEnd) return PictureError::damaged();
    if (offset + size > bytes.size()) return PictureError::truncated();
    e.width = width == 0 ? 256 : width;
    e.height = height == 0 ? 256 : height;
    e.data = bytes.data() + offset;
    e.size = static_cast<std::size_t>(size);
    e.png = startsWithPngSignature(e);
    if (e.png) {
      const auto header = readPngHeader(e);
      e.bitsPerPixel = header ? header->bitsPerPixel : 0;
    } else {
      e.bitsPerPixel = bitmapBitsPerPixel(e);
    }
    entries.push_back(e);
  }

  // The largest image; of equal sizes the deepest; of equal depths the first.
  const Entry* chosen = &entries.front();
  for (const Entry& e : entries) {
    const int area = e.width * e.height, chosenArea = chosen->width * chosen->height;
    if (area > chosenArea || (area == chosenArea && e.bitsPerPixel > chosen->bitsPerPixel))
      chosen = &e;
  }
  return chosen->png ? decodePngEntry(*chosen, limits, keepPngAlpha)
                     : decodeBitmapEntry(*chosen, limits);
}

}  // namespace

DecodeStatus decodeIco(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  SourceReader in(source);
  // An embedded PNG's transparency as the taker wants any PNG's.
  PictureResult picture = decodeChosenIco(in.rest(), limits, sink.keepsPngAlpha());
  if (!picture) return picture.error();
  const int width = picture->width, height = picture->height;
  if (!sink.whole(std::move(*picture), 8)) return PictureError::overLimits(width, height, limits);
  return Done{};
}

}  // namespace morvane::decoders
