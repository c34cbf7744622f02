#pragma once
// Checks shared by the decoder tests: a picture against its expected rows,
// and truncation (every prefix of a file that ends where its data does).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/files.h"
#include "core/picture/picture.h"

namespace morvane::decoder_tests {

using Pixels = std::vector<std::uint32_t>;
using Rows = std::vector<Pixels>;  // top-down, 0xAARRGGBB

inline void expectPicture(const std::optional<Picture>& picture, const Rows& expected,
                          const std::string& context) {
  ASSERT_TRUE(picture) << context;
  ASSERT_EQ(picture->height, static_cast<int>(expected.size())) << context;
  ASSERT_EQ(picture->width, static_cast<int>(expected.at(0).size())) << context;
  Pixels flat;
  for (const Pixels& row : expected) flat.insert(flat.end(), row.begin(), row.end());
  EXPECT_EQ(picture->pixels, flat) << context;
}

// For a file that ends exactly where its last needed byte is: every shorter
// prefix is truncated and must give no picture.
template <typename Decode>
void expectEveryPrefixFails(Decode decode, const Bytes& file, const std::string& context) {
  for (std::size_t n = 0; n < file.size(); ++n)
    if (decode(firstBytes(file, static_cast<long long>(n)), DecodeLimits{})) {
      ADD_FAILURE() << context << ": the first " << n << " of " << file.size()
                    << " bytes gave a picture";
      return;
    }
}

inline Bytes fixture(const std::string& name) {
  return readFile(std::string(MORVANE_TEST_DATA) + "/" + name);
}

// The six colours of the ImageMagick fixtures (tests/data/make_fixtures.sh):
// red, lime, blue over white, black and a grey.
inline Rows sixColours(std::uint32_t grey = 0xFF808080) {
  return {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFFFFFFFF, 0xFF000000, grey}};
}

}  // namespace morvane::decoder_tests
