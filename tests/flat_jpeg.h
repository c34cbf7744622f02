#pragma once
// JPEG files of one flat mid grey, of any size and layout, written without
// an encoder: each block's DC difference and its AC end-of-block are codes
// of a single 0 bit, so the entropy-coded data is zero bytes. A file of
// 22500 x 33300 pixels takes a few megabytes and no time to make, and a
// decoder must still set aside what its layout asks for (every coefficient
// of a progressive or multi-scan file).

#include <cstdint>
#include <vector>

namespace morvane::testing {

struct FlatJpeg {
  enum class Layout {
    baseline,     // one interleaved scan
    progressive,  // a DC scan only: the AC coefficients stay 0
    scanPerComponent,  // baseline, each component in a scan of its own
  };
  int width = 8;
  int height = 8;
  int components = 3;  // 1 grey, 3 YCbCr, 4 CMYK
  // The first component's sampling; the others are 1x1.
  int hSampling = 1;
  int vSampling = 1;
  Layout layout = Layout::baseline;
};

inline std::vector<std::uint8_t> flatJpeg(const FlatJpeg& f) {
  std::vector<std::uint8_t> out;
  const auto put = [&out](std::initializer_list<int> bytes) {
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  };
  const auto put16 = [&out](int v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  };
  const bool progressive = f.layout == FlatJpeg::Layout::progressive;

  put({0xFF, 0xD8});
  // Every quantiser 1.
  put({0xFF, 0xDB});
  put16(67);
  put({0});
  out.insert(out.end(), 64, 1);
  put({0xFF, progressive ? 0xC2 : 0xC0});
  put16(8 + 3 * f.components);
  put({8});
  put16(f.height);
  put16(f.width);
  put({f.components});
  for (int c = 0; c < f.components; ++c)
    put({c + 1, c == 0 ? (f.hSampling << 4 | f.vSampling) : 0x11, 0});
  // One code each, of length 1: DC difference category 0, and end of block.
  put({0xFF, 0xC4});
  put16(2 + 2 * 18);
  for (int tableClass : {0x00, 0x10}) {
    put({tableClass, 1});
    out.insert(out.end(), 15, 0);
    put({0});
  }

  const auto blocks = [](std::int64_t samples) { return (samples + 7) / 8; };
  const int hMax = f.components > 1 ? f.hSampling : 1, vMax = f.components > 1 ? f.vSampling : 1;
  // One scan of `ids` (component indices); its data, a 0 bit per code.
  const auto scan = [&](std::vector<int> ids) {
    put({0xFF, 0xDA});
    put16(6 + 2 * static_cast<int>(ids.size()));
    put({static_cast<int>(ids.size())});
    for (int c : ids) put({c + 1, 0x00});
    put({0, progressive ? 0 : 63, 0});
    const int codesPerBlock = progressive ? 1 : 2;
    std::int64_t bits = 0;
    if (ids.size() == 1) {
      // Not interleaved: the component's own blocks, whatever its sampling.
      const int c = ids[0];
      const int h = c == 0 ? f.hSampling : 1, v = c == 0 ? f.vSampling : 1;
      bits = blocks((std::int64_t{f.width} * h + hMax - 1) / hMax) *
             blocks((std::int64_t{f.height} * v + vMax - 1) / vMax) * codesPerBlock;
    } else {
      const std::int64_t mcus = blocks((f.width + hMax - 1) / hMax) * blocks((f.height + vMax - 1) / vMax);
      const int blocksPerMcu = f.hSampling * f.vSampling + static_cast<int>(ids.size()) - 1;
      bits = mcus * blocksPerMcu * codesPerBlock;
    }
    out.insert(out.end(), static_cast<std::size_t>(bits / 8), 0);
    // The last byte padded with 1 bits, as encoders do.
    if (bits % 8) out.push_back(static_cast<std::uint8_t>(0xFF >> (bits % 8)));
  };
  if (f.layout == FlatJpeg::Layout::scanPerComponent) {
    for (int c = 0; c < f.components; ++c) scan({c});
  } else {
    std::vector<int> all;
    for (int c = 0; c < f.components; ++c) all.push_back(c);
    scan(all);
  }
  put({0xFF, 0xD9});
  return out;
}

}  // namespace morvane::testing
