#pragma once
// The formats, told apart by their first bytes: one table, each signature
// beside the decoder it leads to, used by every way a picture is decoded.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/bytes.h"
#include "core/limits.h"
#include "core/picture/byte_source.h"
#include "core/picture/decoders.h"
#include "core/picture/picture_error.h"
#include "core/picture/row_sink.h"

namespace morvane {

// Enough of a file's start to tell every format in the table by.
inline constexpr std::size_t signatureBytes = 16;

// The signatures that decoders check again, for when they are called
// directly.
inline constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1A, '\n'};
inline constexpr std::string_view bmpSignature = "BM";
inline constexpr std::uint8_t pcxManufacturer = 0x0A;

struct PictureFormat {
  std::string_view name;
  // From the first signatureBytes bytes of a file (all of a shorter one).
  bool (*matches)(ByteView head);
  // Null for a format that is recognised but not decoded.
  decoders::Decoder decode;
};

// Every format, strongest signature first: the first that matches is the
// file's.
std::span<const PictureFormat> pictureFormats();

// The format whose signature `head` starts with; null for none.
const PictureFormat* formatOf(ByteView head);

// decodePicture's row form: the format told from the first bytes, its rows
// given to `sink`. An error names the format its signature is of.
DecodeStatus decodePictureRows(ByteView bytes, const DecodeLimits& limits, RowSink& sink);
// The same pulled from a source: where the first bytes are no format that
// is decoded, nothing past them is read.
DecodeStatus decodePictureRows(ByteSource& source, const DecodeLimits& limits, RowSink& sink);

}  // namespace morvane
