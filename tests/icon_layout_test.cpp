#include "icon/icon_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace morvane::icon {
namespace {

// One header or directory field, at its 0-based file offset.
struct Field {
  int offset;
  int size;
  std::uint32_t value;
};

// A blank file as the layout tables give it: the named fields little-endian,
// every other byte 0.
Bytes fileFromTable(int length, std::initializer_list<Field> fields) {
  Bytes file(static_cast<std::size_t>(length), 0);
  for (const Field& f : fields)
    for (int i = 0; i < f.size; ++i)
      file[static_cast<std::size_t>(f.offset + i)] = static_cast<std::uint8_t>(f.value >> (8 * i));
  return file;
}

TEST(IconLayout, TemplatesAreTheThreeBlankFilesOfTheTables) {
  const Bytes icon16 = fileFromTable(894, {
      {2, 2, 1}, {4, 2, 1},                            // icon, one image
      {6, 1, 16}, {7, 1, 16}, {14, 4, 872}, {18, 4, 22},  // directory entry
      {22, 4, 40}, {26, 4, 16}, {30, 4, 32}, {34, 2, 1}, {36, 2, 24}, {42, 4, 832},
  });
  const Bytes icon32 = fileFromTable(3262, {
      {2, 2, 1}, {4, 2, 1},
      {6, 1, 32}, {7, 1, 32}, {14, 4, 3240}, {18, 4, 22},
      {22, 4, 40}, {26, 4, 32}, {30, 4, 64}, {34, 2, 1}, {36, 2, 24}, {42, 4, 3200},
  });
  const Bytes iconBoth = fileFromTable(4150, {
      {2, 2, 1}, {4, 2, 2},                              // icon, two images
      {6, 1, 16}, {7, 1, 16}, {14, 4, 872}, {18, 4, 38},     // 16x16 entry first
      {22, 1, 32}, {23, 1, 32}, {30, 4, 3240}, {34, 4, 910},  // then 32x32
      {38, 4, 40}, {42, 4, 16}, {46, 4, 32}, {50, 2, 1}, {52, 2, 24}, {58, 4, 832},
      {910, 4, 40}, {914, 4, 32}, {918, 4, 64}, {922, 2, 1}, {924, 2, 24}, {930, 4, 3200},
  });

  Bytes expected = icon16;
  expected.insert(expected.end(), icon32.begin(), icon32.end());
  expected.insert(expected.end(), iconBoth.begin(), iconBoth.end());
  EXPECT_EQ(iconTemplates(), expected);
  EXPECT_EQ(iconTemplates().size(), 8306u);

  EXPECT_EQ(blankIcon16(), icon16);
  EXPECT_EQ(blankIcon32(), icon32);
  EXPECT_EQ(blankIconBoth(), iconBoth);
}

// The named positions must be where the directory says each block is.
TEST(IconLayout, NamedPositionsAgreeWithTheDirectory) {
  struct Case {
    const char* what;
    Bytes file;
    int entry;           // directory entry position
    int imagePosition;   // image block
    int colourPosition;  // colour block
    int n;
    int colourLength;
    int imageLength;
  };
  const Case cases[] = {
      {"16x16", blankIcon16(), 7, 23, singleColourPosition, 16, pixelBlock16Length, imageBlock16Length},
      {"32x32", blankIcon32(), 7, 23, singleColourPosition, 32, pixelBlock32Length, imageBlock32Length},
      {"both, 16x16", blankIconBoth(), 7, bothImage16Position, bothColour16Position, 16,
       pixelBlock16Length, imageBlock16Length},
      {"both, 32x32", blankIconBoth(), 23, bothImage32Position, bothColour32Position, 32,
       pixelBlock32Length, imageBlock32Length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readInt32(c.file, c.entry + 12) + 1, c.imagePosition);
    EXPECT_EQ(readInt32(c.file, c.entry + 8), c.imageLength);
    EXPECT_EQ(readInt32(c.file, c.imagePosition), 40);  // header size
    EXPECT_EQ(readInt32(c.file, c.imagePosition + 4), c.n);
    EXPECT_EQ(c.colourPosition, c.imagePosition + 40);
    EXPECT_EQ(c.colourLength, c.n * (c.n == 16 ? rowBytes16 : rowBytes32));
    EXPECT_EQ(c.imageLength, 40 + c.colourLength + c.n * maskRowBytes);
  }
  EXPECT_EQ(mask16Position, singleColourPosition + pixelBlock16Length);
  EXPECT_EQ(mask32Position, singleColourPosition + pixelBlock32Length);

  // A single-image file ends in the very image block the two-image file holds.
  EXPECT_EQ(lastBytes(blankIcon16(), imageBlock16Length),
            bytesAt(blankIconBoth(), bothImage16Position, imageBlock16Length));
  EXPECT_EQ(lastBytes(blankIcon32(), imageBlock32Length),
            bytesAt(blankIconBoth(), bothImage32Position, imageBlock32Length));
}

}  // namespace
}  // namespace morvane::icon
