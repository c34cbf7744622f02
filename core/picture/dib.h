#pragma once
// Device-independent bitmaps: the header, bit-field masks, palette and rows
// that a BMP file holds after its 14-byte file header and that an icon
// entry holds on its own. Shared by the BMP and the icon decoders.
//
// Use:
//   ByteReader reader(data, size);          // at the DIB header
//   auto format = dib::readFormat(reader);  // reader now at the pixels
//   if (!format) return std::nullopt;
//   auto picture = dib::decodePixels(*format, reader.current(), reader.remaining(),
//                                    limits, dib::Alpha::opaque);
// An icon halves format->height first (its header counts the AND mask's rows
// too) and finds the mask after height * rowBytes(width, bitsPerPixel) bytes;
// the mask's own rows are rowBytes(width, 1) bytes each.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/picture/byte_reader.h"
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
  // 0xFFRRGGBB; only for 1, 4 and 8 bits, and possibly shorter than the bit
  // depth allows. An index past its end makes the bitmap undecodable.
  std::vector<std::uint32_t> palette;
  // For 16 and 32 bits: the header's masks with bit fields, the defaults
  // (5-5-5, 8-8-8 with alpha in the top byte for 32 bits) without.
  ChannelMask red, green, blue, alpha;
};

// Reads a DIB header of 12 (core), 40, 52, 56, 108 or 124 bytes at the
// reader's position, the masks that follow a 40-byte header with bit fields,
// and the colour table, leaving the reader after the table. The table is cut
// short at the absolute offset paletteEnd (where a BMP's pixels begin).
// None for an unknown header size, bit depth or compression, a width or
// height of 0 (or a negative width), RLE rows stored top-down, bad masks
// (zero, overlapping, not contiguous or beyond the pixel), a paletteEnd
// inside the headers, or a header or table running past the data.
std::optional<Format> readFormat(ByteReader& reader,
                                 std::size_t paletteEnd = std::numeric_limits<std::size_t>::max());

// Bytes in one uncompressed row, padded to a multiple of 4.
std::uint64_t rowBytes(std::int64_t width, int bitsPerPixel);

// Alpha::opaque draws every pixel opaque (a BMP); Alpha::fromPixels takes
// alpha from the alpha mask of a 16- or 32-bit bitmap when it has one.
enum class Alpha { opaque, fromPixels };

// Decodes the pixels of `format` from data[0, size) into a top-down picture.
// None when the picture is over the limits, the rows (all of them, padding
// included) are not all in the data, an index is past the palette, or an RLE
// stream runs past a row, the bitmap or the data, or ends without its
// end-of-bitmap mark. Pixels an RLE stream skips are palette colour 0.
std::optional<Picture> decodePixels(const Format& format, const std::uint8_t* data,
                                    std::size_t size, const DecodeLimits& limits,
                                    Alpha alpha = Alpha::opaque);
// One uncompressed file row (rowBytes(width, bitsPerPixel) bytes at `in`)
// as format.width pixels; false for an index past the palette.
bool decodeRow(const Format& format, const std::uint8_t* in, Alpha alpha, std::uint32_t* out);
// The picture row (top-down) that file row `fileRow` is.
int pictureRow(const Format& format, std::int64_t fileRow);

// The same, row by row into `sink`; false where decodePixels gives none.
bool decodePixelRows(const Format& format, const std::uint8_t* data, std::size_t size,
                     const DecodeLimits& limits, Alpha alpha, RowSink& sink);

}  // namespace morvane::dib
