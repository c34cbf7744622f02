#pragma once
// Device-independent bitmaps: the header, bit-field masks, palette and rows
// that a BMP file holds after its 14-byte file header and that an icon
// entry holds on its own. Shared by the BMP and the icon decoders.
//
// Use:
//   ByteReader reader(headers, size);       // at the DIB header
//   auto format = dib::readFormat(reader);  // reader now after the palette
//   if (!format) return format.error();
//   SourceReader pixels(source);            // at the pixels
//   return dib::decodePixelRows(*format, pixels, limits, dib::Alpha::opaque, sink);
// An icon halves format->height first (its header counts the AND mask's rows
// too) and finds the mask after height * rowBytes(width, bitsPerPixel) bytes;
// the mask's own rows are rowBytes(width, 1) bytes each.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/picture/byte_reader.h"
#include "core/picture/byte_source.h"
#include "core/picture/picture.h"
#include "core/picture/row_sink.h"

namespace morvane::dib {

enum class Compression : std::uint32_t { rgb = 0, rle8 = 1, rle4 = 2, bitFields = 3 };

// One channel of a 16- or 32-bit pixel: a contiguous run of set bits.
// A zero mask means the channel is absent (only ever the alpha channel).
struct ChannelMask {
  std::uint32_t mask = 0;
  int shift = 0;  // position of the lowest set bit
};

struct Format {
  std::int64_t width = 0;   // > 0
  std::int64_t height = 0;  // rows, > 0: the header's sign is in topDown
  bool topDown = false;     // the header's height was negative
  int bitsPerPixel = 0;     // 1, 4, 8, 16, 24 or 32
  Compression compression = Compression::rgb;
  // Opaque pixels; only for 1, 4 and 8 bits, and possibly shorter than the
  // bit depth allows. An index past its end makes the bitmap undecodable.
  std::vector<std::uint32_t> palette;
  // For 16 and 32 bits: the header's masks with bit fields, the defaults
  // (5-5-5, 8-8-8 with alpha in the top byte for 32 bits) without.
  ChannelMask red, green, blue, alpha;

  bool runLength() const {
    return compression == Compression::rle8 || compression == Compression::rle4;
  }
};

// Reads a DIB header of 12 (core), 40, 52, 56, 108 or 124 bytes at the
// reader's position, the masks that follow a 40-byte header with bit fields,
// and the colour table, leaving the reader after the table. The table is cut
// short at the absolute offset paletteEnd (where a BMP's pixels begin).
// Unsupported for another header size, bit depth or compression; damaged
// for a width or height of 0 (or a negative width), RLE rows stored
// top-down, bad masks (zero, overlapping, not contiguous or beyond the
// pixel), a paletteEnd inside the headers, or a header or table running
// past the data.
Result<Format, PictureError> readFormat(
    ByteReader& reader, std::size_t paletteEnd = std::numeric_limits<std::size_t>::max());

// Bytes in one uncompressed row, padded to a multiple of 4.
std::uint64_t rowBytes(std::int64_t width, int bitsPerPixel);

// Alpha::opaque draws every pixel opaque (a BMP); Alpha::fromPixels takes
// alpha from the alpha mask of a 16- or 32-bit bitmap when it has one.
enum class Alpha { opaque, fromPixels };

// Decodes the pixels of `format`, pulled from `pixels`, into `sink`, top
// row first or last as the file has them. Over the limits, or truncated
// where the rows (padding included) or an RLE stream end early; damaged
// for an index past the palette, or an RLE stream that runs past a row or
// the bitmap. Pixels an RLE stream skips are palette colour 0; it ends at
// its end-of-bitmap mark.
DecodeStatus decodePixelRows(const Format& format, SourceReader& pixels, const DecodeLimits& limits,
                             Alpha alpha, RowSink& sink);
// The same from memory, into a top-down picture.
PictureResult decodePixels(const Format& format, ByteView pixels, const DecodeLimits& limits,
                           Alpha alpha);

}  // namespace morvane::dib
