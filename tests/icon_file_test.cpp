// Icon files built from pixel blocks and edited pixel by pixel, as the ICO
// decoder reads them back.
#include "icon/icon_file.h"

#include <gtest/gtest.h>

#include "core/picture/picture.h"

namespace morvane::icon {
namespace {

// Every pixel its own colour.
Colour colourAt(int x, int y) { return rgb(8 * x + 1, 8 * y + 2, 200); }

// An n x n pixel block of colourAt: rows bottom-up, blue-green-red.
Bytes blockOf(int n) {
  Bytes block;
  // Bitmap rows are padded to multiples of 4 bytes; at 3 bytes a pixel both sizes used here need
  // no padding (16 * 3 = 48, 32 * 3 = 96). For n = 16 the first pixel stored is (0, 15), colour
  // (1, 122, 200), as the bytes 200, 122, 1.
  for (int y = n - 1; y >= 0; --y)
    for (int x = 0; x < n; ++x) {
      const BgrBytes bgr = bgrBytes(colourAt(x, y));
      block.insert(block.end(), bgr.begin(), bgr.end());
    }
  return block;
}

// The decoded icon matches colourAt everywhere but at (x, y), which is
// `there` (0xAARRGGBB).
::testing::AssertionResult changedOnlyAt(const Bytes& file, int n, int x, int y, std::uint32_t there) {
  const PictureResult picture = decodePicture(file);
  if (!picture || picture->width != n || picture->height != n)
    return ::testing::AssertionFailure() << "not an " << n << "x" << n << " icon";
  for (int py = 0; py < n; ++py)
    for (int px = 0; px < n; ++px) {
      // With x and y at -1 no pixel matches, which checks the unedited file.
      const std::uint32_t expected = px == x && py == y ? there : opaqueArgb(colourAt(px, py));
      if (picture->at(px, py) != expected)
        return ::testing::AssertionFailure() << "pixel " << px << "," << py << " is "
                                             << picture->at(px, py) << ", not " << expected;
    }
  return ::testing::AssertionSuccess();
}

TEST(IconFile, EveryPixelTurnsTransparentAndBackAlone) {
  // Its blue, 30, differs from colourAt's 200, so a painted pixel cannot pass for an untouched
  // one.
  constexpr Colour paint = rgb(9, 250, 30);
  for (const int n : {16, 32}) {
    const Bytes file = n == 16 ? iconFile16(blockOf(n)) : iconFile32(blockOf(n));
    ASSERT_TRUE(changedOnlyAt(file, n, -1, -1, 0)) << n;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        Bytes edited = file;
        setTransparentPixel(edited, n, x + 1, y + 1);
        ASSERT_TRUE(changedOnlyAt(edited, n, x, y, 0x00000000)) << n << ": " << x << "," << y;
        // The pixel is still transparent from the call above, so this must undo that as well as
        // store the colour. The setters count from 1, changedOnlyAt from 0.
        setOpaquePixel(edited, n, x + 1, y + 1, paint);
        ASSERT_TRUE(changedOnlyAt(edited, n, x, y, opaqueArgb(paint))) << n << ": " << x << "," << y;
      }
  }
}

TEST(IconFile, PixelsOutsideTheImageChangeNothing) {
  const Bytes file16 = iconFile16(blockOf(16));
  const Bytes file32 = iconFile32(blockOf(32));
  struct Case {
    Bytes file;
    int n, col, row;
  };
  // One step outside each side of the 16x16 image, one column past the 32x32 one, then an n that
  // does not match the file, and a file with no bytes.
  const Case cases[] = {{file16, 16, 0, 1},  {file16, 16, 17, 1}, {file16, 16, 1, 0},
                        {file16, 16, 1, 17}, {file32, 32, 33, 32}, {file32, 24, 1, 1},
                        {file16, 32, 1, 1},  {Bytes{}, 16, 1, 1}};
  for (const Case& c : cases) {
    Bytes edited = c.file;
    setTransparentPixel(edited, c.n, c.col, c.row);
    setOpaquePixel(edited, c.n, c.col, c.row, rgb(1, 2, 3));
    // Comparing whole files also catches a stray write into the headers or the mask.
    EXPECT_EQ(edited, c.file) << c.n << ": " << c.col << "," << c.row;
  }
}

}  // namespace
}  // namespace morvane::icon
