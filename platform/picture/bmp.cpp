#include "platform/picture/decoders.h"
#include "platform/picture/dib.h"

namespace morvane::decoders {

// A BMP file is "BM", the file size, 4 reserved bytes and the offset of the
// pixels, then a DIB. The stored file size is often wrong and is ignored; the
// colour table ends where the pixels begin.
bool decodeBmpRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink) {
  ByteReader reader(bytes.data(), bytes.size());
  const auto b = reader.u8();
  const auto m = reader.u8();
  if (!b || !m || *b != 'B' || *m != 'M' || !reader.skip(8)) return false;
  const auto pixelOffset = reader.u32();
  if (!pixelOffset || *pixelOffset > bytes.size()) return false;
  const auto format = dib::readFormat(reader, *pixelOffset);
  if (!format) return false;
  return dib::decodePixelRows(*format, bytes.data() + *pixelOffset, bytes.size() - *pixelOffset,
                              limits, dib::Alpha::opaque, sink);
}

std::optional<Picture> decodeBmp(const Bytes& bytes, const DecodeLimits& limits) {
  return decodeWhole(decodeBmpRows, bytes, limits);
}

}  // namespace morvane::decoders
