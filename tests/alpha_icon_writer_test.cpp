// The icon files of any size with alpha, field by field as the format has
// them, and their PNG images read back.
#include "icon/alpha_icon_writer.h"

#include <gtest/gtest.h>

#include "core/endian.h"
#include "core/picture/picture_formats.h"

namespace morvane::icon {
namespace {

// Every pixel its own colour; a transparent diagonal, a faint pixel beside
// it.
IconImage patterned(int n) {
  IconImage image{n, {}};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // At (3,3) alpha is 0, at (4,3) it is 1, and elsewhere 200. The faint pixel tells alpha 0
      // from merely low alpha, and must keep its colour.
      const std::uint32_t alpha = x == y ? 0 : x == y + 1 ? 1 : 200;
      // Transparent pixels are 0 in colour too, so at 24 bits they are expected as opaque black.
      // The masks keep a coordinate of 256, reached only by the 257 image, within a byte.
      image.pixels.push_back(alpha == 0 ? 0 : argbPixel(alpha, x & 0xFF, y & 0xFF, 0x5A));
    }
  return image;
}

struct Entry {
  int width, height, planes, bits;
  std::uint32_t size, offset;
};

// Entries of 16 bytes follow a 6-byte header, so entry 2 starts at byte 38. The file must reach
// past the entry, as nothing is checked here.
Entry entryOf(const Bytes& file, int i) {
  const std::uint8_t* e = file.data() + 6 + 16 * i;
  return {e[0], e[1], littleEndian16(e + 4), littleEndian16(e + 6), littleEndian32(e + 8),
          littleEndian32(e + 12)};
}

// A failed decode is recorded without stopping the test, and whatever the sink holds is still
// returned.
Picture decodedPng(const Bytes& file, const Entry& e) {
  PictureSink sink({}, /*keepPngAlpha=*/true);
  EXPECT_TRUE(decodePictureRows(ByteView(file.data() + e.offset, e.size), {}, sink));
  return std::move(sink.picture);
}

TEST(AlphaIconWriter, DirectoryAndBitmapsAsTheFormatHasThem) {
  for (const Depth depth : {Depth::bits32, Depth::bits24}) {
    const int bits = depth == Depth::bits32 ? 32 : 24;
    SCOPED_TRACE(bits);
    const std::vector<IconImage> images = {patterned(16), patterned(20), patterned(256)};
    const Bytes file = alphaIconFile(images, depth, 256);
    ASSERT_GE(file.size(), 6u + 3 * 16);
    EXPECT_EQ(littleEndian16(file.data()), 0);
    EXPECT_EQ(littleEndian16(file.data() + 2), 1);
    EXPECT_EQ(littleEndian16(file.data() + 4), 3);

    // Images must follow the directory back to back: the first starts at byte 54, each later one
    // where the previous ended.
    std::uint32_t next = 6 + 3 * 16;
    for (int i = 0; i < 3; ++i) {
      const Entry e = entryOf(file, i);
      const int n = images[i].size;
      SCOPED_TRACE(n);
      // The field is one byte, so 256 is written as 0.
      EXPECT_EQ(e.width, n == 256 ? 0 : n);
      EXPECT_EQ(e.height, e.width);
      EXPECT_EQ(e.planes, 1);
      EXPECT_EQ(e.bits, bits);
      EXPECT_EQ(e.offset, next);
      next += e.size;
      // Stops here if an entry runs past the file, before its bytes are read below.
      ASSERT_LE(next, file.size());
      if (n == 256) continue;

      // The bitmap: its header, colour rows bottom-up padded to 4 bytes,
      // then the mask rows, each 4 bytes at these sizes.
      const std::uint8_t* header = file.data() + e.offset;
      // For n = 20 this gives 80 bytes at 32 bits and 60 at 24.
      const std::uint32_t colourRow = (n * bits / 8 + 3) / 4 * 4;
      // A 20-pixel image at 32 bits takes 40 + (80 + 4) * 20 = 1720 bytes.
      EXPECT_EQ(e.size, 40 + (colourRow + 4) * n);
      EXPECT_EQ(littleEndian32(header), 40u);
      EXPECT_EQ(littleEndian32(header + 4), static_cast<std::uint32_t>(n));
      // The header's height counts the colour rows and the mask rows together, hence twice n.
      EXPECT_EQ(littleEndian32(header + 8), static_cast<std::uint32_t>(2 * n));
      EXPECT_EQ(littleEndian16(header + 12), 1);
      EXPECT_EQ(littleEndian16(header + 14), bits);
      EXPECT_EQ(littleEndian32(header + 16), 0u);
      EXPECT_EQ(littleEndian32(header + 20), (colourRow + 4) * n);
      for (int y = 0; y < n; ++y) {
        // Row 0 of the pixels is the last one stored, in the colours and the mask alike.
        const std::uint8_t* row = header + 40 + static_cast<std::size_t>(n - 1 - y) * colourRow;
        const std::uint8_t* mask = header + 40 + colourRow * n + static_cast<std::size_t>(n - 1 - y) * 4;
        for (int x = 0; x < n; ++x) {
          const std::uint32_t p = images[i].pixels[static_cast<std::size_t>(y) * n + x];
          const std::uint8_t* bgra = row + x * bits / 8;
          ASSERT_EQ(bgra[0], p & 0xFF);
          ASSERT_EQ(bgra[1], (p >> 8) & 0xFF);
          ASSERT_EQ(bgra[2], (p >> 16) & 0xFF);
          if (bits == 32) {
            ASSERT_EQ(bgra[3], p >> 24);
          }
          // Masked exactly where the pixel is wholly transparent; never at 24.
          const bool masked = (mask[x / 8] >> (7 - x % 8)) & 1;
          // Mask bits run from the high bit down: x = 10 is in byte 1, shifted right by 5.
          ASSERT_EQ(masked, bits == 32 && (p >> 24) == 0) << x << "," << y;
        }
      }
    }
    // Nothing may follow the last image.
    EXPECT_EQ(next, file.size());

    // The 256 image is a PNG holding the same pixels, opaque at 24 bits.
    const Entry png = entryOf(file, 2);
    EXPECT_TRUE(std::equal(pngSignature.begin(), pngSignature.end(), file.begin() + png.offset));
    const Picture read = decodedPng(file, png);
    ASSERT_EQ(read.width, 256);
    ASSERT_EQ(read.height, 256);
    for (std::size_t p = 0; p < read.pixels.size(); ++p)
      ASSERT_EQ(read.pixels[p], bits == 32 ? images[2].pixels[p] : images[2].pixels[p] | 0xFF000000u)
          << p;
  }
}

TEST(AlphaIconWriter, ImagesFromPngFromOnAreStoredAsPng) {
  const std::vector<IconImage> images = {patterned(16), patterned(48), patterned(128)};
  struct Case {
    int pngFrom;
    std::vector<bool> png;
  };
  // A threshold of 0 turns PNG off instead of taking in every size; otherwise it is inclusive, so
  // 48 already stores the 48 image as PNG. 256 lies above all three sizes.
  for (const Case& c : {Case{0, {false, false, false}}, Case{48, {false, true, true}},
                        Case{16, {true, true, true}}, Case{256, {false, false, false}}}) {
    SCOPED_TRACE(c.pngFrom);
    const Bytes file = alphaIconFile(images, Depth::bits32, c.pngFrom);
    for (int i = 0; i < 3; ++i) {
      const Entry e = entryOf(file, i);
      // A bitmap begins with its header size, 40, so it cannot match the signature.
      const bool isPng = std::equal(pngSignature.begin(), pngSignature.end(), file.begin() + e.offset);
      EXPECT_EQ(isPng, c.png[i]) << i;
      if (isPng) {
        EXPECT_EQ(decodedPng(file, e).pixels, images[i].pixels);
      }
    }
  }
}

// One bad image voids the whole file, even beside a good one: a size of 0, a size over 256, or 255
// pixels where 16 x 16 needs 256.
TEST(AlphaIconWriter, ImagesOfNoIconSizeGiveNoFile) {
  IconImage wrongCount = patterned(16);
  wrongCount.pixels.pop_back();
  for (const IconImage& bad : {IconImage{0, {}}, patterned(257), wrongCount})
    EXPECT_TRUE(alphaIconFile({patterned(16), bad}, Depth::bits32, 256).empty()) << bad.size;
}

}  // namespace
}  // namespace morvane::icon
