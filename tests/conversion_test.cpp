#include "icon/conversion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "icon/icon_layout.h"
#include "icon_test_support.h"

namespace morvane::icon {
namespace {

using testing::blockPixel;
using testing::pictureBytes;

// What a started window's icon canvases hold, and so what the command-line
// converter starts from: the button face, RGB(240, 240, 240).
TEST(Conversion, FreshIconCanvasIsTheButtonFace) {
  for (const int n : {16, 32}) {
    const Bytes image = freshIconCanvas(n).readBack();
    ASSERT_EQ(image.size(), static_cast<std::size_t>(54 + n * n * 3));
    const Bytes rows = lastBytes(image, n * n * 3);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](std::uint8_t b) { return b == 240; })) << n;
  }
}

TEST(Conversion, TwoSizesTakeEachPictureIntoItsOwnBlock) {
  ProgramState state;
  Surface canvas16 = freshIconCanvas(16);
  Surface canvas32 = freshIconCanvas(32);
  convertBoth(state, pictureBytes("quadrants.bmp"), pictureBytes("pattern.png"), canvas16, canvas32);

  ASSERT_EQ(state.icon16.size(), 768u);
  ASSERT_EQ(state.icon32.size(), 3072u);
  EXPECT_EQ(state.outputIcon, replaceBytes(replaceBytes(blankIconBoth(), 79, 768, state.icon16),
                                           951, 3072, state.icon32));
  EXPECT_EQ(state.icon16, lastBytes(canvas16.readBack(), 768));
  EXPECT_EQ(state.icon32, lastBytes(canvas32.readBack(), 3072));

  // The 16x16 image is the first picture, the 32x32 one the second.
  EXPECT_EQ(blockPixel(state.icon16, 16, 0, 0), rgb(255, 0, 0));
  EXPECT_EQ(blockPixel(state.icon16, 16, 15, 15), rgb(255, 255, 0));
  ProgramState alone;
  Surface other32 = freshIconCanvas(32);
  convert32(alone, pictureBytes("pattern.png"), other32);
  EXPECT_EQ(state.icon32, alone.icon32);
}

// Nothing is drawn for bytes that do not decode: the canvas's earlier
// content becomes the image.
TEST(Conversion, PictureThatDoesNotDecodeKeepsTheCanvasContent) {
  const Bytes tiff{'I', 'I', 42, 0, 8, 0, 0, 0};
  const Bytes text{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  for (const Bytes& bad : {Bytes{}, tiff, text}) {
    ProgramState state;
    Surface canvas16 = freshIconCanvas(16);
    Surface canvas32 = freshIconCanvas(32);
    convertBoth(state, pictureBytes("quadrants.bmp"), pictureBytes("quadrants.bmp"), canvas16,
                canvas32);
    const Bytes earlier16 = state.icon16;
    const Bytes earlier32 = state.icon32;

    convertBoth(state, bad, bad, canvas16, canvas32);
    EXPECT_EQ(state.icon16, earlier16);
    EXPECT_EQ(state.icon32, earlier32);
    EXPECT_EQ(bytesAt(state.outputIcon, 79, 768), earlier16);
  }
}

}  // namespace
}  // namespace morvane::icon
