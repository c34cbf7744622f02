#pragma once
// Checks shared by the decoder tests: a picture against its expected rows,
// truncation (every prefix of a file that ends where its data does), and
// the fixtures, read or made.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/files.h"
#include "core/picture/byte_source.h"
#include "core/picture/decoders.h"
#include "core/picture/picture.h"

namespace morvane::decoder_tests {

using Pixels = std::vector<std::uint32_t>;
using Rows = std::vector<Pixels>;  // top-down, 0xAARRGGBB

inline void expectPicture(const PictureResult& picture, const Rows& expected,
                          const std::string& context) {
  ASSERT_TRUE(picture) << context;
  ASSERT_EQ(picture->height, static_cast<int>(expected.size())) << context;
  ASSERT_EQ(picture->width, static_cast<int>(expected.at(0).size())) << context;
  Pixels flat;
  for (const Pixels& row : expected) flat.insert(flat.end(), row.begin(), row.end());
  EXPECT_EQ(picture->pixels, flat) << context;
}

// Bytes that come at most `piece` at a time, as a file's may, counting
// what is pulled. Only with lookAhead can it tell how many are left and
// copy its end, as a file can.
class PieceSource final : public ByteSource {
 public:
  PieceSource(ByteView bytes, std::size_t piece, bool lookAhead = false)
      : bytes_(bytes), piece_(piece), lookAhead_(lookAhead) {}
  ByteView next(std::size_t most) override {
    const ByteView given = bytes_.first(std::min({most, piece_, bytes_.size()}));
    bytes_ = bytes_.subspan(given.size());
    pulled += given.size();
    return given;
  }
  std::optional<std::uint64_t> left() override {
    if (!lookAhead_) return std::nullopt;
    return bytes_.size();
  }
  bool copyEnd(std::uint8_t* buffer, std::size_t size) override {
    if (!lookAhead_ || size > bytes_.size()) return false;
    std::copy(bytes_.end() - static_cast<std::ptrdiff_t>(size), bytes_.end(), buffer);
    return true;
  }

  std::size_t pulled = 0;

 private:
  ByteView bytes_;
  std::size_t piece_;
  bool lookAhead_;
};

// For a file that ends exactly where its last needed byte is: every shorter
// prefix is truncated and must give no picture.
inline void expectEveryPrefixFails(decoders::Decoder decoder, const Bytes& file,
                                   const std::string& context) {
  for (std::size_t n = 0; n < file.size(); ++n)
    if (decodeWhole(decoder, firstBytes(file, static_cast<long long>(n)), DecodeLimits{})) {
      ADD_FAILURE() << context << ": the first " << n << " of " << file.size()
                    << " bytes gave a picture";
      return;
    }
}

// A PNG file whose header gives another size, its CRC made to match, so
// that only the size limits can refuse it before its pixels are allocated.
inline Bytes pngWithSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  const uLong crc = crc32(0, &png[12], 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

inline Bytes fixture(const std::string& name) {
  return readFile(std::string(MORVANE_TEST_DATA) + "/" + name).valueOr({});
}

// The six colours of the ImageMagick fixtures (tests/data/make_fixtures.sh):
// red, lime, blue over white, black and a grey.
inline Rows sixColours(std::uint32_t grey = 0xFF808080) {
  return {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFFFFFFFF, 0xFF000000, grey}};
}

}  // namespace morvane::decoder_tests
