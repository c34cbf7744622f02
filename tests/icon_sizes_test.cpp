// The size lists a user gives and where each fit puts the picture.
#include "icon/icon_sizes.h"

#include <gtest/gtest.h>

#include "icon/icon_fit.h"

namespace morvane::icon {
namespace {

TEST(IconSizes, ListsOfWindowsSizesEachOnce) {
  EXPECT_EQ(*parseIconSizes("16"), std::vector<int>{16});
  // The order given is kept, not sorted.
  EXPECT_EQ(*parseIconSizes("256,16,48"), (std::vector<int>{256, 16, 48}));
  EXPECT_EQ(*parseIconSizes("16,20,24,32,40,48,64,96,128,256"),
            std::vector<int>(windowsIconSizes.begin(), windowsIconSizes.end()));
  const std::string use = " (use 16, 20, 24, 32, 40, 48, 64, 96, 128 or 256)";
  struct Case {
    const char* list;
    std::string error;
  };
  // The error quotes the item as typed: nothing is trimmed, so "16 " keeps its space, and an empty
  // item is an unknown size. 4294967312 is 2^32 + 16, which would pass for 16 if the number
  // wrapped at 32 bits. In the last case the repeat is found although 16 stands between.
  for (const Case& c : {Case{"", "unknown size \"\"" + use}, Case{"17", "unknown size \"17\"" + use},
                        Case{"16,", "unknown size \"\"" + use}, Case{",16", "unknown size \"\"" + use},
                        Case{"16 ,32", "unknown size \"16 \"" + use}, Case{"+16", "unknown size \"+16\"" + use},
                        Case{"0x10", "unknown size \"0x10\"" + use},
                        Case{"4294967312", "unknown size \"4294967312\"" + use},
                        Case{"32,16,32", "size 32 is given twice"}}) {
    const auto parsed = parseIconSizes(c.list);
    ASSERT_FALSE(parsed) << c.list;
    EXPECT_EQ(parsed.error(), c.error);
  }
}

TEST(IconFit, WhereEachFitPutsThePicture) {
  struct Case {
    PictureSize full;
    int n;
    Fit fit;
    int width, height, left, top;  // the drawing and its place
    SourceArea crop;
  };
  // Pad scales the longer side to n and rounds the other: 200 * 16 / 300 = 10.67 gives 11 rows,
  // and of the 5 rows left over 5 / 2 = 2 go above. Crop takes a centred square as wide as the
  // shorter side: (300 - 200) / 2 = 50 columns in from the left, (300 - 201) / 2 = 49 rows down,
  // the half dropped. Stretch and pad expect a default SourceArea.
  const Case cases[] = {
      {{300, 200}, 16, Fit::stretch, 16, 16, 0, 0, {}},
      {{300, 200}, 16, Fit::pad, 16, 11, 0, 2, {}},   // 10.67 rows, centred
      {{200, 300}, 32, Fit::pad, 21, 32, 5, 0, {}},   // 21.33 columns
      {{1000, 1}, 16, Fit::pad, 16, 1, 0, 7, {}},     // never less than a row
      {{100, 100}, 20, Fit::pad, 20, 20, 0, 0, {}},
      {{300, 200}, 16, Fit::crop, 16, 16, 0, 0, {50, 0, 200, 200}},
      {{201, 300}, 16, Fit::crop, 16, 16, 0, 0, {0, 49, 201, 201}},
      {{7, 7}, 256, Fit::crop, 256, 256, 0, 0, {0, 0, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.full.width) + "x" + std::to_string(c.full.height) + " at " +
                 std::to_string(c.n));
    const Placement p = placeIn(c.full, c.n, c.fit);
    EXPECT_EQ(p.target.width, c.width);
    EXPECT_EQ(p.target.height, c.height);
    // The window spans the whole drawing, for crop too: the cut is made in the source.
    EXPECT_EQ(p.target.windowWidth, c.width);
    EXPECT_EQ(p.target.windowHeight, c.height);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
    EXPECT_EQ(p.target.crop.left, c.crop.left);
    EXPECT_EQ(p.target.crop.top, c.crop.top);
    EXPECT_EQ(p.target.crop.width, c.crop.width);
    EXPECT_EQ(p.target.crop.height, c.crop.height);
  }
}

}  // namespace
}  // namespace morvane::icon
