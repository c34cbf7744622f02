// The one fuzz target body, built once per decoder (MORVANE_FUZZ_DECODER
// names it: one format's decoder, or an entry point through the format
// table): decode the input, then check the picture's size and read every
// pixel, so a picture that claims more than it holds shows up. The
// "stretched" target decodes as the program draws a dropped picture:
// straight to both icon sizes and the preview box.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "core/endian.h"
#include "core/picture/decoders.h"
#include "core/picture/picture.h"
#include "core/picture/picture_formats.h"
#include "core/stretched_decode.h"

namespace {

// The program's limits but for the pixel count and the working memory:
// 4 Mi pixels and 16 MiB keep the largest picture and a progressive JPEG's
// coefficients far under -malloc_limit_mb and one input well under the
// timeout. The checks against the limits are the same code either way.
const morvane::DecodeLimits fuzzLimits{morvane::DecodeLimits{}.maxSide, 4 * 1024 * 1024,
                                       16 * 1024 * 1024};

volatile std::uint32_t pixelSum;

// Gives every whole chunk of a PNG a matching CRC. Without this nearly every
// mutation of a PNG would stop at its first CRC check (libpng itself is not
// instrumented, so the fuzzer cannot learn its way past one).
void matchPngCrcs(std::uint8_t* data, std::size_t size) {
  const std::size_t start = morvane::pngSignature.size();
  if (size < start || !std::equal(morvane::pngSignature.begin(), morvane::pngSignature.end(), data))
    return;
  for (std::size_t offset = start; size - offset >= 12;) {
    const std::uint32_t length = morvane::bigEndian32(data + offset);
    if (length > size - offset - 12) return;
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, data + offset + 4, static_cast<uInt>(length) + 4));
    for (int i = 0; i < 4; ++i)
      data[offset + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    offset += 12 + std::size_t{length};
  }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned /*seed*/) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  matchPngCrcs(data, size);
  return size;
}

namespace {

const std::vector<morvane::PictureSize> drawnSizes = {{16, 16}, {32, 32}, {120, 120}};

// Each target uses one of these forms only.
[[maybe_unused]] morvane::StretchedResult decodeAsDrawn(morvane::ByteView bytes,
                                                        const morvane::DecodeLimits& limits) {
  return morvane::decodeStretched(bytes, drawnSizes, limits);
}

// A format's own decoder runs whole; an entry point as it is.
template <class Decode>
auto decodeWith(Decode decode, morvane::ByteView bytes) {
  if constexpr (std::is_convertible_v<Decode, morvane::decoders::Decoder>)
    return morvane::decodeWhole(decode, bytes, fuzzLimits);
  else
    return decode(bytes, fuzzLimits);
}

[[maybe_unused]] void check(const morvane::Picture& picture) {
  if (!morvane::fitsLimits(picture.width, picture.height, fuzzLimits) ||
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) !=
          picture.pixels.size())
    std::abort();
  std::uint32_t sum = 0;
  for (std::uint32_t pixel : picture.pixels) sum += pixel;
  pixelSum = sum;
}

[[maybe_unused]] void check(const morvane::StretchedPicture& stretched) {
  if (stretched.drawings.size() != drawnSizes.size()) std::abort();
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < drawnSizes.size(); ++i) {
    const morvane::AreaReducer& drawing = stretched.drawings[i];
    if (drawing.windowWidth() != drawnSizes[i].width ||
        drawing.windowHeight() != drawnSizes[i].height)
      std::abort();
    for (int y = 0; y < drawing.windowHeight(); ++y)
      for (int x = 0; x < drawing.windowWidth(); ++x) {
        const morvane::AreaSums& sums = drawing.sumsAt(x, y);
        if (sums.alpha > drawing.total()) std::abort();  // more than a whole opaque pixel
        sum += static_cast<std::uint32_t>(sums.red + sums.green + sums.blue + sums.alpha);
      }
  }
  pixelSum = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto decoded = decodeWith(MORVANE_FUZZ_DECODER, morvane::ByteView(data, size));
  if (decoded) check(*decoded);
  return 0;
}
