#include <algorithm>

#include "core/endian.h"
#include "core/picture/byte_reader.h"
#include "core/picture/decoders.h"
#include "core/picture/dib.h"
#include "core/picture/picture_formats.h"

namespace morvane::decoders {
namespace {
constexpr std::size_t fileHeaderSize = 14;
}  // namespace

// A BMP file is "BM", the file size, 4 reserved bytes and the offset of the
// pixels, then a DIB. The stored file size is often wrong and is ignored; the
// colour table ends where the pixels begin. The headers and the table are
// gathered whole, then each row is decoded as soon as it has come.
DecodeStatus decodeBmp(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  SourceReader in(source);
  const std::uint8_t* fileHeader = in.take(fileHeaderSize);
  if (fileHeader == nullptr) return PictureError::truncated();
  if (!std::equal(bmpSignature.begin(), bmpSignature.end(), fileHeader))
    return PictureError::damaged();
  const std::uint32_t pixelOffset = littleEndian32(fileHeader + 10);
  // The DIB header and the table lie between the file header and the pixels.
  if (pixelOffset < fileHeaderSize) return PictureError::damaged();
  const std::size_t headersSize = pixelOffset - fileHeaderSize;
  const std::uint8_t* headers = in.take(headersSize);
  if (headers == nullptr) return PictureError::truncated();
  ByteReader reader(headers, headersSize);
  const auto format = dib::readFormat(reader, headersSize);
  if (!format) return format.error();
  return dib::decodePixelRows(*format, in, limits, dib::Alpha::opaque, sink);
}

}  // namespace morvane::decoders
