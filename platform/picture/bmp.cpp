#include "platform/picture/decoders.h"
#include "platform/picture/dib.h"

namespace morvane::decoders {

// A BMP file is "BM", the file size, 4 reserved bytes and the offset of the
// pixels, then a DIB. The stored file size is often wrong and is ignored; the
// colour table ends where the pixels begin.
std::optional<Picture> decodeBmp(const Bytes& bytes, const DecodeLimits& limits) {
  ByteReader reader(bytes.data(), bytes.size());
  const auto b = reader.u8();
  const auto m = reader.u8();
  if (!b || !m || *b != 'B' || *m != 'M' || !reader.skip(8)) return std::nullopt;
  const auto pixelOffset = reader.u32();
  if (!pixelOffset || *pixelOffset > bytes.size()) return std::nullopt;
  const auto format = dib::readFormat(reader, *pixelOffset);
  if (!format) return std::nullopt;
  return dib::decodePixels(*format, bytes.data() + *pixelOffset, bytes.size() - *pixelOffset,
                           limits, dib::Alpha::opaque);
}

}  // namespace morvane::decoders
