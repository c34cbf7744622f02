/*
 * Tells a picture's format by its first bytes and hands it to the matching decoder. The same
 * signature tests serve three choices: decodePictureRows runs a decoder over bytes in memory,
 * while sourceDecoderFor and pieceDecoderFor only return one for the caller to run. decodePicture
 * passes decodePictureRows to decodeWhole as if it were a single decoder.
 */
#include <cstring>

#include "core/picture/decoders.h"
#include "core/picture/picture.h"
#include "core/picture/row_sink.h"

namespace morvane {
namespace {

bool startsWith(ByteView b, std::initializer_list<std::uint8_t> prefix) {
  if (b.size() < prefix.size()) return false;
  std::size_t i = 0;
  for (std::uint8_t byte : prefix)
    if (b[i++] != byte) return false;
  return true;
}

bool startsWithText(ByteView b, const char* text) {
  // The length stops at a zero byte, so signatures that contain one, such as the icon's, go
  // through startsWith instead.
  const std::size_t n = std::strlen(text);
  return b.size() >= n && std::memcmp(b.data(), text, n) == 0;
}

bool looksLikePng(ByteView b) { return startsWith(b, {0x89, 'P', 'N', 'G'}); }

bool looksLikeJpeg(ByteView b) { return startsWith(b, {0xFF, 0xD8}); }

bool looksLikeGif(ByteView b) {
  return startsWithText(b, "GIF87a") || startsWithText(b, "GIF89a");
}

bool looksLikeBmp(ByteView b) { return startsWithText(b, "BM"); }

// PCX has only a weak signature: the manufacturer byte 0x0A, then either
// RLE encoding with 8 bits per plane, or version 3 or later with 1 bit.
bool looksLikePcx(ByteView b) {
  // The size test comes first because b[3] is read below.
  if (b.size() < 4 || b[0] != 0x0A) return false;
  const std::uint8_t version = b[1], encoding = b[2], bitsPerPlane = b[3];
  return (encoding == 1 && bitsPerPlane == 8) || (version >= 3 && bitsPerPlane == 1);
}

}  // namespace

bool fitsLimits(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
  // Sides are checked before the product is formed, which keeps it small: at the default limits it
  // is at most 2^30. There 32768 x 2048 just fits and 32768 x 2049 does not.
  return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide &&
         width * height <= limits.maxPixels;
}

bool decodePictureRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink) {
  using namespace decoders;
  // Strong signatures first; the icon and PCX signatures are weak.
  if (looksLikePng(bytes)) return decodePngRows(bytes, limits, sink);
  if (looksLikeJpeg(bytes)) return decodeJpegRows(bytes, limits, sink);
  if (looksLikeGif(bytes)) return decodeGifRows(bytes, limits, sink);
  if (looksLikeBmp(bytes)) return decodeBmpRows(bytes, limits, sink);
  if (startsWith(bytes, {0, 0, 1, 0}) || startsWith(bytes, {0, 0, 2, 0}))
    return decodeIcoRows(bytes, limits, sink);
  if (looksLikePcx(bytes)) return decodePcxRows(bytes, limits, sink);
  // No signature matched, and the sink has not been touched.
  return false;
}

namespace decoders {

// Null for other formats, so test the result before calling it. A GIF needs at least six bytes in
// `first` to be recognised.
SourceDecoder sourceDecoderFor(ByteView first) {
  if (looksLikeJpeg(first)) return decodeJpegRows;
  if (looksLikeGif(first)) return decodeGifRows;
  return nullptr;
}

// Covers formats that sourceDecoderFor leaves out, so the same first bytes never get a decoder
// from both; icons and PCX get null from each.
std::unique_ptr<PieceDecoder> pieceDecoderFor(ByteView first, const DecodeLimits& limits,
                                              RowSink& sink) {
  if (looksLikePng(first)) return std::make_unique<PngPieces>(limits, sink);
  if (looksLikeBmp(first)) return std::make_unique<BmpPieces>(limits, sink);
  return nullptr;
}

}  // namespace decoders

std::optional<Picture> decodePicture(const Bytes& bytes, const DecodeLimits& limits) {
  return decodeWhole(decodePictureRows, bytes, limits);
}

}  // namespace morvane
