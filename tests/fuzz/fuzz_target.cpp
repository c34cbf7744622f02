// The one fuzz target body, built once per decoder (MORVANE_FUZZ_DECODER
// names it): decode the input, then check the picture's size and read every
// pixel, so a picture that claims more than it holds shows up.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/picture/decoders.h"
#include "platform/picture/picture.h"

namespace {

// The program's limits but for the pixel count: 4 Mi pixels keeps the
// largest picture far under -malloc_limit_mb and one input well under the
// timeout. The checks against the limits are the same code either way.
const morvane::DecodeLimits fuzzLimits{32768, 4 * 1024 * 1024};

volatile std::uint32_t pixelSum;

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Gives every whole chunk of a PNG a matching CRC. Without this nearly every
// mutation of a PNG would stop at its first CRC check (libpng itself is not
// instrumented, so the fuzzer cannot learn its way past one).
void matchPngCrcs(std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, signature, 8) != 0) return;
  for (std::size_t offset = 8; size - offset >= 12;) {
    const std::uint32_t length = bigEndian32(data + offset);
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const morvane::Bytes bytes(data, data + size);
  const std::optional<morvane::Picture> picture = MORVANE_FUZZ_DECODER(bytes, fuzzLimits);
  if (!picture) return 0;
  if (!morvane::fitsLimits(picture->width, picture->height, fuzzLimits) ||
      static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) !=
          picture->pixels.size())
    std::abort();
  std::uint32_t sum = 0;
  for (std::uint32_t pixel : picture->pixels) sum += pixel;
  pixelSum = sum;
  return 0;
}
