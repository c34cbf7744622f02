#include "core/picture/picture_formats.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace morvane {
namespace {

bool hasAt(ByteView head, std::size_t offset, std::string_view text) {
  return head.size() >= offset + text.size() &&
         std::memcmp(head.data() + offset, text.data(), text.size()) == 0;
}

bool startsWith(ByteView head, std::string_view text) { return hasAt(head, 0, text); }

bool startsWith(ByteView head, std::initializer_list<std::uint8_t> bytes) {
  return head.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), head.begin());
}

// The brand of an ISO media file: an "ftyp" box first, its brand after.
bool hasBrand(ByteView head, std::initializer_list<std::string_view> brands) {
  if (!hasAt(head, 4, "ftyp")) return false;
  return std::any_of(brands.begin(), brands.end(),
                     [&](std::string_view brand) { return hasAt(head, 8, brand); });
}

bool png(ByteView head) {
  return head.size() >= pngSignature.size() &&
         std::equal(pngSignature.begin(), pngSignature.end(), head.begin());
}
bool jpeg(ByteView head) { return startsWith(head, {0xFF, 0xD8}); }
bool gif(ByteView head) { return startsWith(head, "GIF87a") || startsWith(head, "GIF89a"); }
bool bmp(ByteView head) { return startsWith(head, bmpSignature); }

bool tiff(ByteView head) {
  using namespace std::string_view_literals;
  // Intel or Motorola byte order, then 42 (or 43 for BigTIFF).
  return startsWith(head, "II*\0"sv) || startsWith(head, "MM\0*"sv) ||
         startsWith(head, "II+\0"sv) || startsWith(head, "MM\0+"sv);
}
bool webp(ByteView head) { return startsWith(head, "RIFF") && hasAt(head, 8, "WEBP"); }
bool avif(ByteView head) { return hasBrand(head, {"avif", "avis"}); }
bool heic(ByteView head) {
  return hasBrand(head, {"heic", "heix", "heim", "heis", "hevc", "hevx"});
}
bool heif(ByteView head) { return hasBrand(head, {"mif1", "msf1"}); }
bool jpeg2000(ByteView head) {
  using namespace std::string_view_literals;
  // The JP2 signature box, or a bare codestream's SOC and SIZ markers.
  return startsWith(head, "\0\0\0\x0CjP  \r\n\x87\n"sv) ||
         startsWith(head, {0xFF, 0x4F, 0xFF, 0x51});
}
bool psd(ByteView head) {
  using namespace std::string_view_literals;
  // Version 1, or 2 for the large document format.
  return startsWith(head, "8BPS\0\x01"sv) || startsWith(head, "8BPS\0\x02"sv);
}
bool qoi(ByteView head) { return startsWith(head, "qoif"); }

// Reserved 0, then the type: 1 for icons, 2 for cursors.
bool ico(ByteView head) { return startsWith(head, {0, 0, 1, 0}); }
bool cur(ByteView head) { return startsWith(head, {0, 0, 2, 0}); }

// The manufacturer byte, then either RLE with 8 bits per plane, or version
// 3 or later with 1 bit.
bool pcx(ByteView head) {
  if (head.size() < 4 || head[0] != pcxManufacturer) return false;
  const std::uint8_t version = head[1], encoding = head[2], bitsPerPlane = head[3];
  return (encoding == 1 && bitsPerPlane == 8) || (version >= 3 && bitsPerPlane == 1);
}

// The decoded formats and those recognised only to be named have distinct
// signatures; the icon's and PCX's are weak (a few common bytes), so they
// come last and cannot take a file from any other.
constexpr PictureFormat formats[] = {
    {"PNG", png, decoders::decodePng},
    {"JPEG", jpeg, decoders::decodeJpeg},
    {"GIF", gif, decoders::decodeGif},
    {"BMP", bmp, decoders::decodeBmp},
    {"TIFF", tiff, nullptr},
    {"WebP", webp, nullptr},
    {"AVIF", avif, nullptr},
    {"HEIC", heic, nullptr},
    {"HEIF", heif, nullptr},
    {"JPEG 2000", jpeg2000, nullptr},
    {"PSD", psd, nullptr},
    {"QOI", qoi, nullptr},
    {"ICO", ico, decoders::decodeIco},
    {"CUR", cur, decoders::decodeIco},
    {"PCX", pcx, decoders::decodePcx},
};

// The format of the file whose first bytes are `head`, where it is decoded.
Result<const PictureFormat*, PictureError> decodedFormat(ByteView head) {
  if (head.empty()) return PictureError::truncated();
  const PictureFormat* format = formatOf(head);
  if (format == nullptr) return PictureError::unsupported();
  if (format->decode == nullptr) return PictureError::unsupported(format->name);
  return format;
}

DecodeStatus named(DecodeStatus status, const PictureFormat& format) {
  if (status) return status;
  PictureError error = status.error();
  if (error.format.empty()) error.format = format.name;
  return error;
}

template <class Decode>
PictureResult intoPicture(const DecodeLimits& limits, Decode decode, bool keepPngAlpha = false) {
  PictureSink sink(limits, keepPngAlpha);
  const DecodeStatus status = decode(sink);
  if (!status) return status.error();
  return std::move(sink.picture);
}

}  // namespace

std::span<const PictureFormat> pictureFormats() { return formats; }

const PictureFormat* formatOf(ByteView head) {
  for (const PictureFormat& format : formats)
    if (format.matches(head)) return &format;
  return nullptr;
}

DecodeStatus decodePictureRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink) {
  const auto format = decodedFormat(bytes.first(std::min(bytes.size(), signatureBytes)));
  if (!format) return format.error();
  MemorySource source(bytes);
  return named((*format)->decode(source, limits, sink), **format);
}

DecodeStatus decodePictureRows(ByteSource& source, const DecodeLimits& limits, RowSink& sink) {
  std::array<std::uint8_t, signatureBytes> head;
  const ByteView first(head.data(), readInto(source, head.data(), head.size()));
  const auto format = decodedFormat(first);
  if (!format) return format.error();
  ReplayedSource replayed(first, source);
  return named((*format)->decode(replayed, limits, sink), **format);
}

PictureResult decodePicture(ByteView bytes, const DecodeLimits& limits) {
  return intoPicture(limits, [&](RowSink& sink) { return decodePictureRows(bytes, limits, sink); });
}

PictureResult decodeWhole(decoders::Decoder decoder, ByteView bytes, const DecodeLimits& limits,
                          bool keepPngAlpha) {
  return intoPicture(
      limits,
      [&](RowSink& sink) {
        MemorySource source(bytes);
        return decoder(source, limits, sink);
      },
      keepPngAlpha);
}

}  // namespace morvane
