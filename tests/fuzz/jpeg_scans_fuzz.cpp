// Progressive JPEGs decoded at 1/8, where scans are dropped as the bytes
// come: the input decoded from one piece and from pieces of 1 to 64 bytes
// (their sizes drawn from the input itself) must agree, failure for
// failure and pixel for pixel.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/limits.h"
#include "core/picture/byte_source.h"
#include "core/picture/decoders.h"

namespace {

// Wants the least there is, so that libjpeg decodes at 1/8; keeps a sum
// of every pixel.
class EighthSink final : public morvane::RowSink {
 public:
  morvane::PictureSize wantedSize(morvane::PictureSize) override { return {1, 1}; }
  bool begin(const morvane::Delivery& rows) override {
    width_ = rows.width;
    return true;
  }
  void row(int y, const std::uint32_t* pixels) override {
    for (int x = 0; x < width_; ++x) sum += pixels[x] * static_cast<std::uint32_t>(y + 1);
  }
  void rowPart(int y, int first, int step, const std::uint32_t* pixels) override {
    for (int x = first; x < width_; x += step) sum += pixels[x] * static_cast<std::uint32_t>(y + 1);
  }
  bool whole(morvane::Picture&& picture, int) override {
    for (std::uint32_t pixel : picture.pixels) sum += pixel;
    return true;
  }

  std::uint32_t sum = 0;

 private:
  int width_ = 0;
};

class PieceSource final : public morvane::ByteSource {
 public:
  explicit PieceSource(morvane::ByteView bytes) : bytes_(bytes), sizes_(bytes) {}
  morvane::ByteView next(std::size_t most) override {
    const std::size_t size = sizes_.empty() ? 1 : sizes_[at_++ % sizes_.size()] % 64 + 1;
    const morvane::ByteView piece = bytes_.first(std::min({most, size, bytes_.size()}));
    bytes_ = bytes_.subspan(piece.size());
    return piece;
  }

 private:
  morvane::ByteView bytes_, sizes_;
  std::size_t at_ = 0;
};

const morvane::DecodeLimits fuzzLimits{morvane::DecodeLimits{}.maxSide, 4 * 1024 * 1024,
                                       16 * 1024 * 1024};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const morvane::ByteView bytes(data, size);
  morvane::MemorySource whole(bytes);
  EighthSink wholeSink;
  const bool wholeDecoded =
      static_cast<bool>(morvane::decoders::decodeJpeg(whole, fuzzLimits, wholeSink));
  PieceSource pieces(bytes);
  EighthSink piecesSink;
  const bool piecesDecoded =
      static_cast<bool>(morvane::decoders::decodeJpeg(pieces, fuzzLimits, piecesSink));
  if (wholeDecoded != piecesDecoded || (wholeDecoded && wholeSink.sum != piecesSink.sum))
    std::abort();
  return 0;
}
